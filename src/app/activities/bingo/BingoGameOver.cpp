#include "app/activities/bingo/BingoGameOver.h"

#include <string>

#include "runtime/display/Drawing.h"

namespace {

std::shared_ptr<rt::Clip> button(const std::string& name, double x) {
    auto b = std::make_shared<rt::Clip>();
    b->addChild(rt::Drawing::fromLibrary("Assets/Library/BingoGameOver_" + name + ".svg"));
    b->setName(name);
    b->setX(x);
    b->setY(430);
    b->setMouseChildren(false);
    return b;
}

}  // namespace

BingoGameOver::BingoGameOver(const std::string& tier) {
    // The panel covers the board, so nothing beneath it takes a tap. Its card says what the voice
    // says: no trophy for a game with few or no right answers.
    const char* card = tier == "ResultScoreLow"      ? "BingoGameOver_panel_low.svg"
                       : tier == "ResultScoreMedium" ? "BingoGameOver_panel_medium.svg"
                                                     : "BingoGameOver_panel.svg";
    addChild(rt::Drawing::fromLibrary(std::string("Assets/Library/") + card));
    replayBtn = button("replayBtn", 75);
    reLearnBtn = button("reLearnBtn", 235);
    exitBtn = button("exitBtn", 395);
    addChild(replayBtn);
    addChild(reLearnBtn);
    addChild(exitBtn);
}
