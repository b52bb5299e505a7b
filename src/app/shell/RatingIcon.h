#pragma once

#include <array>
#include <memory>

#include "runtime/display/Clip.h"

// One icon of the menu bar's rating strip: frame 1 about, 2 rate, 3 more apps (66 x 66). Its
// origin is the icon's centre so the strip can grow it in place.
class RatingIcon : public rt::Clip {
  public:
    static constexpr double size = 66;
    RatingIcon();

  protected:
    void showFrame(int frame) override;

  private:
    std::array<std::shared_ptr<rt::DisplayObject>, 3> faces_;
};
