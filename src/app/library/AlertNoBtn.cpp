#include "app/library/AlertNoBtn.h"

#include "runtime/display/Drawing.h"

AlertNoBtn::AlertNoBtn() : rt::Clip(5) {
    cancel_ = addChild(rt::Drawing::fromLibrary("Assets/Library/AlertView_noBtn_cancel.svg"));
    later_ = addChild(rt::Drawing::fromLibrary("Assets/Library/AlertView_noBtn_later.svg"));
    setLabel(1, "cancel");
    setMouseChildren(false);
    gotoAndStop(1);
}

void AlertNoBtn::showFrame(int frame) {
    cancel_->setVisible(frame < 5);
    later_->setVisible(frame == 5);
}
