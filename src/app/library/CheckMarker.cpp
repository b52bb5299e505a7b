/*
 * Stacks three drawings and shows the one whose index is the frame number less one. Neither the
 * clip nor its children take the mouse, so taps reach what lies beneath.
 */
#include "app/library/CheckMarker.h"

#include "runtime/display/Drawing.h"

CheckMarker::CheckMarker() : rt::Clip(3) {
    const char* art[3] = {"Assets/Library/CheckMarker_wrong.svg", "Assets/Library/CheckMarker_right.svg",
                          "Assets/Library/CheckMarker_pointer.svg"};
    for (int i = 0; i < 3; ++i) faces_[i] = addChild(rt::Drawing::fromLibrary(art[i]));
    setMouseChildren(false);
    setMouseEnabled(false);
    gotoAndStop(1);
}

void CheckMarker::showFrame(int frame) {
    for (int i = 0; i < 3; ++i) faces_[i]->setVisible(frame == i + 1);
}
