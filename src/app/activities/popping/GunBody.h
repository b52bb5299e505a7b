#pragma once

#include <array>
#include <memory>

#include "runtime/display/Clip.h"

// The body of a gun, one frame per colour (1 to 8: red, orange, yellow, green, blue, purple, pink,
// cyan), pointing left, with the white letter badge drawn in (130 x 86).
class GunBody : public rt::Clip {
  public:
    static constexpr int colours = 8;
    GunBody();

  protected:
    void showFrame(int frame) override;

  private:
    std::array<std::shared_ptr<rt::DisplayObject>, colours> faces_;
};
