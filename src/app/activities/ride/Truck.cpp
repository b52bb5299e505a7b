/*
 * Assembles the truck from library drawings and child clips, then switches it between driving and
 * standing. The constructor creates every child once and keeps pointers to those changed later.
 * startTruck and stopTruck each set wheels, driver frame and cover together, so the three stay in
 * step.
 */
#include "app/activities/ride/Truck.h"

#include "app/activities/ride/TruckDriver.h"
#include "app/activities/ride/TruckWheel.h"
#include "runtime/display/Drawing.h"

namespace {
constexpr double hitBoxX0 = 134, hitBoxY = 90, slotPitch = 86;
constexpr double wheelX[] = {64, 300, 480};
constexpr double wheelY = 222;
}  // namespace

Truck::Truck() {
    addChild(rt::Drawing::fromLibrary("Assets/Library/Truck_body.svg"));

    tobbi = std::make_shared<TruckDriver>();
    tobbi->setName("tobbi");
    tobbi->setX(24);
    tobbi->setY(46);
    addChild(tobbi);

    for (int slot = 0; slot < slots; ++slot) {
        auto box = std::make_shared<rt::Clip>();
        box->addChild(rt::Drawing::fromLibrary("Assets/Library/Truck_hitBox.svg"));
        box->setName("hitBox_" + std::to_string(slot));
        // Slots 0 to 4 land at x 134, 220, 306, 392 and 478.
        box->setX(hitBoxX0 + slotPitch * slot);
        box->setY(hitBoxY);
        box->setMouseChildren(false);
        box->stop();
        hitBoxes_[slot] = box;
        addChild(box);
    }

    topCover = rt::Drawing::fromLibrary("Assets/Library/Truck_topCover.svg");
    topCover->setName("topCover");
    topCover->setX(124);
    addChild(topCover);

    for (std::size_t i = 0; i < wheels.size(); ++i) {
        wheels[i] = std::make_shared<TruckWheel>();
        wheels[i]->setName("wheel_" + std::to_string(i + 1));
        wheels[i]->setX(wheelX[i]);
        wheels[i]->setY(wheelY);
        addChild(wheels[i]);
    }

    stop();
    stopTruck();
    // Must follow stopTruck, which shows the cover; a new truck stands still with it hidden.
    topCover->setVisible(false);
}

void Truck::startTruck() {
    for (auto& wheel : wheels) wheel->play();
    tobbi->gotoAndStop("ahead");
    topCover->setVisible(false);
}

void Truck::stopTruck() {
    for (auto& wheel : wheels) wheel->stop();
    tobbi->gotoAndStop("sad");
    topCover->setVisible(true);
}

// Touches the driver alone; the next startTruck or stopTruck replaces the frame.
void Truck::setPosition(const std::string& label) {
    tobbi->gotoAndStop(label);
}

std::shared_ptr<rt::Clip> Truck::hitBox(int slot) const {
    // An out-of-range slot gives null, so callers must check.
    if (slot < 0 || slot >= slots) return nullptr;
    return hitBoxes_[slot];
}
