#pragma once

#include <array>
#include <memory>

#include "runtime/display/Clip.h"

namespace rt {
class TextField;
}

// The alert dialog's yes button: frame 1 a blank face under the text field `txt`, frame 2
// ("yes") and frame 3 ("grow", the grown-up check) with their captions drawn in.
class AlertYesBtn : public rt::Clip {
  public:
    AlertYesBtn();
    std::shared_ptr<rt::TextField> txt;

  protected:
    void showFrame(int frame) override;

  private:
    std::array<std::shared_ptr<rt::DisplayObject>, 3> faces_;
};
