#include "app/activities/ride/TruckDriver.h"

#include "runtime/display/Drawing.h"

namespace {
constexpr const char* moods[] = {"intro", "ahead", "sad", "thankyou"};
}

TruckDriver::TruckDriver() : rt::Clip(4) {
    for (int i = 0; i < 4; ++i) {
        faces_[i] = addChild(
            rt::Drawing::fromLibrary(std::string("Assets/Library/Truck_driver_") + moods[i] + ".svg"));
        setLabel(i + 1, moods[i]);
        // Each mood is a frame of its own: playing never cycles through them.
        addFrameScript(i + 1, [this] { stop(); });
    }
    setMouseChildren(false);
    gotoAndStop(1);
}

void TruckDriver::showFrame(int frame) {
    for (int i = 0; i < 4; ++i) faces_[i]->setVisible(frame == i + 1);
}
