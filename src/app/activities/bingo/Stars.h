#pragma once

#include <array>
#include <memory>

#include "runtime/display/Clip.h"

// The stars earned in a bingo game: frame n shows n stars in one row, n from 1 to 15.
class Stars : public rt::Clip {
  public:
    static constexpr int most = 15;
    Stars();

  protected:
    void showFrame(int frame) override;

  private:
    std::array<std::shared_ptr<rt::DisplayObject>, most> stars_;
};
