#pragma once

#include <array>
#include <memory>
#include <string>

#include "runtime/display/Clip.h"

class TruckDriver;
class TruckWheel;

// The ride's truck (584 x 260, cab on the left): five slots whose hit boxes `hitBox_0` to
// `hitBox_4` are the drop targets, the driver `tobbi`, the awning `topCover` shown while it stands
// at the stop, and three wheels that turn while it drives. The ride screen adds the slot labels
// ("txtBox_" + slot) to it.
class Truck : public rt::Clip {
  public:
    static constexpr int slots = 5;

    Truck();

    // Wheels turning, driver looking ahead, no awning.
    void startTruck();
    // Wheels still, driver sad, awning up.
    void stopTruck();
    // The driver shows the frame with that label and stays there.
    void setPosition(const std::string& label);

    std::shared_ptr<rt::Clip> hitBox(int slot) const;

    std::shared_ptr<TruckDriver> tobbi;
    std::shared_ptr<rt::DisplayObject> topCover;
    std::array<std::shared_ptr<TruckWheel>, 3> wheels;

  private:
    std::array<std::shared_ptr<rt::Clip>, slots> hitBoxes_;
};
