/*
 * Stacks two drawings, of which the frame number shows one. The constructor adds both before
 * choosing frame 1, since showFrame() uses them.
 */
#include "app/library/HelpButton.h"

#include "runtime/display/Drawing.h"

HelpButton::HelpButton() : rt::Clip(2) {
    faces_[0] = addChild(rt::Drawing::fromLibrary("Assets/Library/HelpButton_1.svg"));
    faces_[1] = addChild(rt::Drawing::fromLibrary("Assets/Library/HelpButton_2.svg"));
    setMouseChildren(false);
    gotoAndStop(1);
}

void HelpButton::showFrame(int frame) {
    faces_[0]->setVisible(frame == 1);
    faces_[1]->setVisible(frame == 2);
}
