#pragma once

#include <array>
#include <memory>

#include "runtime/display/Clip.h"

// The questions lost in a bingo game: frame n shows n monsters in one row, n from 1 to 15, the five
// faces taking turns.
class Monsters : public rt::Clip {
  public:
    static constexpr int most = 15;
    Monsters();

  protected:
    void showFrame(int frame) override;

  private:
    std::array<std::shared_ptr<rt::DisplayObject>, most> monsters_;
};
