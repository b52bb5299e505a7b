#pragma once

#include <array>
#include <memory>

#include "runtime/display/Clip.h"

// Tobbi, the truck's driver, in the cab window: one stopped frame per mood, labelled "intro",
// "ahead", "sad" and "thankyou" (88 x 90).
class TruckDriver : public rt::Clip {
  public:
    TruckDriver();

  protected:
    void showFrame(int frame) override;

  private:
    std::array<std::shared_ptr<rt::DisplayObject>, 4> faces_;
};
