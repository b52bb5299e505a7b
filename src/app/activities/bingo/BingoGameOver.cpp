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

BingoGameOver::BingoGameOver() {
    // The panel covers the board, so nothing beneath it takes a tap.
    addChild(rt::Drawing::fromLibrary("Assets/Library/BingoGameOver_panel.svg"));
    replayBtn = button("replayBtn", 75);
    reLearnBtn = button("reLearnBtn", 235);
    exitBtn = button("exitBtn", 395);
    addChild(replayBtn);
    addChild(reLearnBtn);
    addChild(exitBtn);
}
