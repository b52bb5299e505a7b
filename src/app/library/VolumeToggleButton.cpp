/*
 * Stacks two drawings and shows the one for the current frame. Switching between the frames is
 * left to the base class; this one supplies the looks.
 */
#include "app/library/VolumeToggleButton.h"

#include "runtime/display/Drawing.h"

VolumeToggleButton::VolumeToggleButton() {
    on_ = addChild(rt::Drawing::fromLibrary("Assets/Library/VolumeToggleButton_on.svg"));
    off_ = addChild(rt::Drawing::fromLibrary("Assets/Library/VolumeToggleButton_off.svg"));
    setMouseChildren(false);
    gotoAndStop(1);
}

void VolumeToggleButton::showFrame(int frame) {
    on_->setVisible(frame == 1);
    off_->setVisible(frame == 2);
}
