#pragma once

#include <memory>

#include "app/view/icons/ToggleButton.h"

// The volume toggle: frame 1 sound on, frame 2 sound off (70 x 70).
class VolumeToggleButton : public ToggleButton {
  public:
    VolumeToggleButton();

  protected:
    void showFrame(int frame) override;

  private:
    std::shared_ptr<rt::DisplayObject> on_, off_;
};
