#pragma once

#include <memory>

#include "runtime/display/Clip.h"

// The ride's play button, registration point at its centre: a round face with the child `arrow`
// over it. Playing pulses it (scale 1 to 1.1 and back over 30 frames, looping) to invite a tap.
class RidePlayBtn : public rt::Clip {
  public:
    static constexpr int frames = 30;
    RidePlayBtn();

    std::shared_ptr<rt::Container> arrow;

  protected:
    void showFrame(int frame) override;

  private:
    std::shared_ptr<rt::Container> face_;
};
