/*
 * Stacks three drawings on one spot and shows the one whose position matches the frame, so
 * changing frame only switches visibility.
 */
#include "app/shell/RatingIcon.h"

#include "runtime/display/Drawing.h"

RatingIcon::RatingIcon() : rt::Clip(3) {
    const char* art[3] = {"Assets/Library/MenuBar_icon_about.svg", "Assets/Library/MenuBar_icon_rate.svg",
                          "Assets/Library/MenuBar_icon_more.svg"};
    for (int i = 0; i < 3; ++i) {
        faces_[i] = addChild(rt::Drawing::fromLibrary(art[i]));
        // Half of 66 is 33, which brings the drawing's centre onto the origin.
        faces_[i]->setX(-size / 2);
        faces_[i]->setY(-size / 2);
    }
    setMouseChildren(false);
    gotoAndStop(1);
}

void RatingIcon::showFrame(int frame) {
    for (int i = 0; i < 3; ++i) faces_[i]->setVisible(frame == i + 1);
}
