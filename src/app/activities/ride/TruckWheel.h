#pragma once

#include <memory>

#include "runtime/display/Clip.h"

// A truck wheel, registration point at its hub: twelve frames, each a further -30 degrees, so it
// rolls to the left while it plays.
class TruckWheel : public rt::Clip {
  public:
    static constexpr int frames = 12;
    TruckWheel();

  protected:
    void showFrame(int frame) override;

  private:
    std::shared_ptr<rt::DisplayObject> rim_;
};
