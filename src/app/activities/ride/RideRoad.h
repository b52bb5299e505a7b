#pragma once

#include <memory>

#include "runtime/display/Clip.h"

// The ride's road, whose animation is the drive. It stands on frame 1 until the first play, which
// runs frames 2 to 194 ("STOPPED") and on to 201, where it stands at the stop. A later play runs
// 202 to 401, jumps to 2 and on to the stop again, so the first drive takes 193 frames and every
// later one 392. The lane markings scroll while it plays.
class RideRoad : public rt::Clip {
  public:
    static constexpr const char* STOPPED = "STOPPED";
    static constexpr int totalFrameCount = 401;
    static constexpr int stoppedFrame = 194;
    static constexpr int standFrame = 201;

    RideRoad();

  protected:
    void showFrame(int frame) override;

  private:
    std::shared_ptr<rt::DisplayObject> markings_;
};
