#pragma once

#include <array>
#include <memory>

#include "runtime/display/Clip.h"

namespace rt {
class TextField;
}

// The burst of a popped balloon: one frame per balloon colour (1 to 8) and a text field `txt` over
// its white core (140 x 140).
class Blast : public rt::Clip {
  public:
    static constexpr int colours = 8;
    Blast();

    std::shared_ptr<rt::TextField> txt;

  protected:
    void showFrame(int frame) override;

  private:
    std::array<std::shared_ptr<rt::DisplayObject>, colours> faces_;
};
