/*
 * Builds an answer box from four stacked faces with a letter field and check marker above them;
 * the current frame selects the visible face.
 */
#include "app/activities/bingo/BingoBox.h"

#include <string>

#include "app/library/CheckMarker.h"
#include "app/utils/Device.h"
#include "runtime/display/Drawing.h"
#include "runtime/display/TextField.h"

namespace {
constexpr double faceW = 220, faceH = 242;
constexpr double markerSize = 120;
}  // namespace

BingoBox::BingoBox() : rt::Clip(faces) {
    for (int i = 0; i < faces; ++i) {
        faces_[i] =
            addChild(rt::Drawing::fromLibrary("Assets/Library/BingoBox_" + std::to_string(i + 1) + ".svg"));
    }
    txt = std::make_shared<rt::TextField>();
    txt->setName("txt");
    txt->setFont("CeesHand");
    txt->setSize(110);
    txt->setColor(0xffffff);
    txt->setAlign(rt::TextField::Align::center);
    txt->setX(20);
    txt->setY(40);
    txt->setWidth(faceW - 40);
    txt->setHeight(faceH - 86);
    addChild(txt);
    checkMarker = std::make_shared<CheckMarker>();
    checkMarker->setName("checkMarker");
    // Centres the marker across the face: (220 - 120) / 2 = 50.
    checkMarker->setX((faceW - markerSize) / 2);
    checkMarker->setY((faceH - 6 - markerSize) / 2);
    addChild(checkMarker);

    gotoAndStop(1);
    checkMarker->setVisible(false);
    // On a stage 640 wide the box becomes 240 wide; copying scaleX into scaleY then keeps its
    // proportions.
    setWidth((Device::Width - 160) / 2);
    setScaleY(scaleX());
}

// Frames count from 1 but faces_ from 0, so frame 2 shows faces_[1].
void BingoBox::showFrame(int frame) {
    for (int i = 0; i < faces; ++i) faces_[i]->setVisible(frame == i + 1);
}
