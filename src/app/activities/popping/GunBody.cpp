/*
 * Stacks the eight colour drawings as children in the same place and shows only the one whose
 * index plus one is the current frame.
 */
#include "app/activities/popping/GunBody.h"

#include "runtime/display/Drawing.h"

GunBody::GunBody() : rt::Clip(colours) {
    for (int i = 0; i < colours; ++i)
        faces_[i] =
            addChild(rt::Drawing::fromLibrary("Assets/Library/Gun_body_" + std::to_string(i + 1) + ".svg"));
    setMouseChildren(false);
    gotoAndStop(1);
}

void GunBody::showFrame(int frame) {
    for (int i = 0; i < colours; ++i) faces_[i]->setVisible(frame == i + 1);
}
