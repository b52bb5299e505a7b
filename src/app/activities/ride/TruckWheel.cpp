#include "app/activities/ride/TruckWheel.h"

#include "runtime/display/Container.h"
#include "runtime/display/Drawing.h"

TruckWheel::TruckWheel() : rt::Clip(frames) {
    // The art turns about the hub, so it sits in a holder whose origin is the hub.
    auto holder = std::make_shared<rt::Container>();
    auto art = holder->addChild(rt::Drawing::fromLibrary("Assets/Library/Truck_wheel.svg"));
    art->setX(-38);
    art->setY(-38);
    rim_ = addChild(holder);
    setMouseChildren(false);
    gotoAndStop(1);
}

void TruckWheel::showFrame(int frame) {
    rim_->setRotation((frame - 1) * -30.0);
}
