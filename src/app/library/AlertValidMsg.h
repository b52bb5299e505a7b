#pragma once

#include <memory>

#include "runtime/display/Clip.h"

// The grown-up check's wrong-answer message. Frame 1 rests empty; played from frame 2 the message
// shakes its head, holds, fades out and the clip returns to frame 1.
class AlertValidMsg : public rt::Clip {
  public:
    static constexpr int lastFrame = 40;
    AlertValidMsg();

  protected:
    void showFrame(int frame) override;

  private:
    std::shared_ptr<rt::DisplayObject> message_;
};
