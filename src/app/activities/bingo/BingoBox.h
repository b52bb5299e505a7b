#pragma once

#include <array>
#include <memory>

#include "runtime/display/Clip.h"

namespace rt {
class TextField;
}
class CheckMarker;

// A ready-made bingo answer box: a coloured face per frame (the four board colours), a text field
// `txt` for a letter and a check marker `checkMarker`. It rests on frame 1 with the marker hidden,
// sized to (W - 160) / 2 wide with its proportions kept.
class BingoBox : public rt::Clip {
  public:
    static constexpr int faces = 4;
    BingoBox();

    std::shared_ptr<CheckMarker> checkMarker;
    std::shared_ptr<rt::TextField> txt;

  protected:
    void showFrame(int frame) override;

  private:
    std::array<std::shared_ptr<rt::DisplayObject>, faces> faces_;
};
