/*
 * Builds the burst that Gun adds to itself on a hit, ignoring the mouse. Gun then copies the
 * balloon's text and frame number into it, so both classes must number their colours alike.
 */
#include "app/activities/popping/Blast.h"

#include "runtime/display/Drawing.h"
#include "runtime/display/TextField.h"

Blast::Blast() : rt::Clip(colours) {
    for (int i = 0; i < colours; ++i)
        faces_[i] =
            addChild(rt::Drawing::fromLibrary("Assets/Library/Blast_" + std::to_string(i + 1) + ".svg"));
    txt = std::make_shared<rt::TextField>();
    txt->setName("txt");
    txt->setFont("CeesHand");
    txt->setSize(30);
    txt->setColor(0x3d2b1f);
    txt->setAlign(rt::TextField::Align::center);
    txt->setX(20);
    txt->setY(50);
    txt->setWidth(100);
    txt->setHeight(40);
    addChild(txt);
    setMouseChildren(false);
    setMouseEnabled(false);
    gotoAndStop(1);
}

void Blast::showFrame(int frame) {
    // Frames count from 1, so frame 3 shows faces_[2] alone.
    for (int i = 0; i < colours; ++i) faces_[i]->setVisible(frame == i + 1);
}
