#pragma once

#include <memory>

#include "runtime/display/Clip.h"

// The help button of the game intros: frame 1 help, frame 2 help spoken (84 x 84).
class HelpButton : public rt::Clip {
  public:
    HelpButton();

  protected:
    void showFrame(int frame) override;

  private:
    std::shared_ptr<rt::DisplayObject> faces_[2];
};
