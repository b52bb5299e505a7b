#include "app/library/AlertYesBtn.h"

#include "runtime/display/Drawing.h"
#include "runtime/display/TextField.h"

AlertYesBtn::AlertYesBtn() : rt::Clip(3) {
    faces_[0] = addChild(rt::Drawing::fromLibrary("Assets/Library/AlertView_yesBtn_blank.svg"));
    faces_[1] = addChild(rt::Drawing::fromLibrary("Assets/Library/AlertView_yesBtn_yes.svg"));
    faces_[2] = addChild(rt::Drawing::fromLibrary("Assets/Library/AlertView_yesBtn_grow.svg"));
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
    gotoAndStop(1);
}

void AlertYesBtn::showFrame(int frame) {
    for (int i = 0; i < 3; ++i) faces_[i]->setVisible(frame == i + 1);
    txt->setVisible(frame == 1);
}
