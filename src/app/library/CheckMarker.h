#pragma once

#include <array>
#include <memory>

#include "runtime/display/Clip.h"

// The check marker over a bingo answer box: frame 1 a wrong tap, 2 a right tap, 3 the pointer of
// the explanation (120 x 120).
class CheckMarker : public rt::Clip {
  public:
    CheckMarker();

  protected:
    void showFrame(int frame) override;

  private:
    std::array<std::shared_ptr<rt::DisplayObject>, 3> faces_;
};
