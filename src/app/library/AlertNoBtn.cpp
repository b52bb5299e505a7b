#include "app/library/AlertNoBtn.h"

#include "app/library/PlainArt.h"

namespace {

// The faces' size and colour, for the plain ones drawn when the pack lacks them.
constexpr double faceWidth = 190, faceHeight = 72, radius = 34;
constexpr rt::Color red = 0xE8384F;

}  // namespace

AlertNoBtn::AlertNoBtn() : rt::Clip(5) {
    cancel_ = addChild(artOrPlain("Assets/Library/AlertView_noBtn_cancel.svg", faceWidth, faceHeight, red, 1,
                                  radius, "CANCEL"));
    later_ = addChild(artOrPlain("Assets/Library/AlertView_noBtn_later.svg", faceWidth, faceHeight, red, 1,
                                 radius, "LATER"));
    setLabel(1, "cancel");
    setMouseChildren(false);
    gotoAndStop(1);
}

void AlertNoBtn::showFrame(int frame) {
    cancel_->setVisible(frame < 5);
    later_->setVisible(frame == 5);
}
