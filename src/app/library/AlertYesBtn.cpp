/*
 * Stacks three faces and a text field, and lets the frame number pick what is visible. Callers who
 * want their own caption write to txt and stay on frame 1, as the field is hidden on the other
 * two.
 */
#include "app/library/AlertYesBtn.h"

#include "app/library/PlainArt.h"
#include "runtime/display/TextField.h"

namespace {

// The faces' size and colour, for the plain ones drawn when the pack lacks them.
constexpr double faceWidth = 190, faceHeight = 72, radius = 34;
constexpr rt::Color green = 0x5DBB46;

}  // namespace

AlertYesBtn::AlertYesBtn() : rt::Clip(3) {
    faces_[0] = addChild(
        artOrPlain("Assets/Library/AlertView_yesBtn_blank.svg", faceWidth, faceHeight, green, 1, radius));
    faces_[1] = addChild(artOrPlain("Assets/Library/AlertView_yesBtn_yes.svg", faceWidth, faceHeight, green,
                                    1, radius, "YES"));
    faces_[2] = addChild(artOrPlain("Assets/Library/AlertView_yesBtn_grow.svg", faceWidth, faceHeight, green,
                                    1, radius, "SUBMIT"));
    // Added after the faces so that it draws above them. It spans x 16 to 174, which leaves 16 on
    // both sides of a face 190 wide.
    txt = std::make_shared<rt::TextField>();
    txt->setName("txt");
    txt->setFont("CeesHand");
    txt->setSize(32);
    txt->setBold(true);
    txt->setColor(0xffffff);
    txt->setAlign(rt::TextField::Align::center);
    txt->setX(16);
    txt->setY(5);
    txt->setWidth(158);
    txt->setHeight(46);
    addChild(txt);
    setLabel(2, "yes");
    setLabel(3, "grow");
    setMouseChildren(false);
    // showFrame() uses the faces and txt, so they have to exist by now.
    gotoAndStop(1);
}

void AlertYesBtn::showFrame(int frame) {
    for (int i = 0; i < 3; ++i) faces_[i]->setVisible(frame == i + 1);
    txt->setVisible(frame == 1);
}
