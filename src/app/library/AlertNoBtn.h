#pragma once

#include <memory>

#include "runtime/display/Clip.h"

// The alert dialog's no button: frames 1 to 4 ("cancel" on frame 1) the cancel face, frame 5 the
// postpone face of the feedback prompt.
class AlertNoBtn : public rt::Clip {
  public:
    AlertNoBtn();

  protected:
    void showFrame(int frame) override;

  private:
    std::shared_ptr<rt::DisplayObject> cancel_, later_;
};
