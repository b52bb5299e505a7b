#pragma once

#include <memory>

#include "runtime/display/Clip.h"

namespace rt {
class Container;
}

// The start button of the bingo intro (240 x 96). Frame 1 rests; played on from frame 1 it pulses
// to draw attention (frames 2 to 30, twice 1 -> 1.1 -> 1, then again from frame 2) until removed.
// The pulse scales the face about its centre, so the clip itself is placed by its top-left corner.
class BingoStartBtn : public rt::Clip {
  public:
    static constexpr int lastFrame = 30;
    BingoStartBtn();

    // The face's scale on `frame`.
    static double pulseScale(int frame);

  protected:
    void showFrame(int frame) override;

  private:
    std::shared_ptr<rt::Container> face_;
};
