/*
 * Builds the intro, game and result boards with their controls once, then switches between them by
 * visibility alone. The constructor creates and places every child and ends by showing the intro;
 * showFrame decides which children belong to a frame. The controls have no behaviour here: the
 * owner reaches them through the public pointers and attaches its listeners, which stay valid
 * across frame changes because no child is recreated.
 */
#include "app/activities/popping/PopBoard.h"

#include "app/activities/popping/CountDownTimer.h"
#include "app/activities/popping/PlayIcon.h"
#include "app/library/HelpButton.h"
#include "app/library/VolumeToggleButton.h"
#include "runtime/display/Drawing.h"
#include "runtime/display/TextField.h"

namespace {

// A drawn button: the art inside a container that takes the taps for it.
std::shared_ptr<rt::Container> button(const char* name, const char* art, double x, double y) {
    auto b = std::make_shared<rt::Container>();
    b->setName(name);
    b->addChild(rt::Drawing::fromLibrary(art));
    b->setMouseChildren(false);
    b->setX(x);
    b->setY(y);
    return b;
}

}  // namespace

PopBoard::PopBoard() : rt::Clip(3) {
    // Added first so that the boards lie beneath all the controls. Their order follows the Frame
    // enum: index 0 is the intro, 1 the game and 2 the result.
    boards_[0] = addChild(rt::Drawing::fromLibrary("Assets/Library/PopView_gameBg_intro.svg"));
    boards_[1] = addChild(rt::Drawing::fromLibrary("Assets/Library/PopView_gameBg_game.svg"));
    boards_[2] = addChild(rt::Drawing::fromLibrary("Assets/Library/PopView_gameBg_result.svg"));

    playIcon = std::make_shared<PlayIcon>();
    playIcon->setName("playIcon");
    // The icon's origin is its centre, so 300 puts it in the middle of the 600 wide board.
    playIcon->setX(300);
    playIcon->setY(510);
    addChild(playIcon);
    helpBtn = std::make_shared<HelpButton>();
    helpBtn->setName("helpBtn");
    helpBtn->setX(466);
    helpBtn->setY(760);
    addChild(helpBtn);
    volToggleBtn = std::make_shared<VolumeToggleButton>();
    volToggleBtn->setName("volToggleBtn");
    volToggleBtn->setX(52);
    volToggleBtn->setY(767);
    addChild(volToggleBtn);

    scoreTxt = std::make_shared<rt::TextField>();
    scoreTxt->setName("scoreTxt");
    scoreTxt->setFont("CeesHand");
    scoreTxt->setSize(40);
    scoreTxt->setBold(true);
    scoreTxt->setColor(0x3d2b1f);
    scoreTxt->setAlign(rt::TextField::Align::center);
    scoreTxt->setX(84);
    scoreTxt->setY(212);
    scoreTxt->setWidth(114);
    scoreTxt->setHeight(50);
    addChild(scoreTxt);
    timer = std::make_shared<CountDownTimer>();
    timer->setName("timer");
    timer->setX(374);
    timer->setY(202);
    addChild(timer);

    replayBtn = addChild(button("replayBtn", "Assets/Library/PopView_replayBtn.svg", 140, 690));
    exitBtn = addChild(button("exitBtn", "Assets/Library/PopView_exitBtn.svg", 330, 690));
    // Comes last because showFrame uses every child made above.
    gotoAndStop(intro);
}

void PopBoard::showFrame(int frame) {
    // Board i belongs to frame i + 1, so at frame 2 only boards_[1] is visible.
    for (int i = 0; i < 3; ++i) boards_[i]->setVisible(frame == i + 1);
    playIcon->setVisible(frame == intro);
    helpBtn->setVisible(frame == intro);
    volToggleBtn->setVisible(frame == intro);
    scoreTxt->setVisible(frame == game);
    timer->setVisible(frame == game);
    replayBtn->setVisible(frame == result);
    exitBtn->setVisible(frame == result);
}
