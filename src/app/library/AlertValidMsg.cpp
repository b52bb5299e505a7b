/*
 * Plays a shake and fade on a single drawing. showFrame() works out visibility, offset and opacity
 * from the frame number alone, so a jump to any frame needs no earlier one.
 */
#include "app/library/AlertValidMsg.h"

#include "runtime/display/Drawing.h"

namespace {
constexpr double shake[8] = {0, -8, 8, -6, 6, -3, 3, 0};  // x offsets of frames 2 to 9
constexpr int fadeFrom = 35;
}  // namespace

AlertValidMsg::AlertValidMsg() : rt::Clip(lastFrame) {
    message_ = addChild(rt::Drawing::fromLibrary("Assets/Library/AlertView_validMsg.svg"));
    addFrameScript(1, [this] { stop(); });
    addFrameScript(lastFrame, [this] { gotoAndStop(1); });
    setMouseChildren(false);
    setMouseEnabled(false);
    gotoAndStop(1);
}

void AlertValidMsg::showFrame(int frame) {
    message_->setVisible(frame > 1);
    message_->setX(frame >= 2 && frame <= 9 ? shake[frame - 2] : 0);
    if (frame >= fadeFrom) {
        // Frame 35 gives 1 - 1/6, about 0.83, and frame 40 gives 0.
        message_->setAlpha(1.0 - static_cast<double>(frame - fadeFrom + 1) / (lastFrame - fadeFrom + 1));
    } else {
        message_->setAlpha(1);
    }
}
