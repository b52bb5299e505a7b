#pragma once

#include <memory>

#include "runtime/display/Clip.h"

// The popping intro's start button (180 x 180, registration point at its centre). Frame 1 rests;
// played from frame 2 it pulses to invite a tap, looping over frames 2 to 31.
class PlayIcon : public rt::Clip {
  public:
    static constexpr int lastFrame = 31;
    PlayIcon();

  protected:
    void showFrame(int frame) override;

  private:
    std::shared_ptr<rt::DisplayObject> face_;
};
