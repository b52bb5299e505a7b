#pragma once

#include <memory>

#include "runtime/display/Clip.h"

namespace rt {
class Shape;
class TextField;
}  // namespace rt

// The Hindi main-menu entries, one per frame, from the lowest entry up: frame 1 the letter ride,
// 2 balloon popping, 3 letter bingo, 4 learn the letters.
class Menus : public rt::Clip {
  public:
    static constexpr double boxWidth = 340;
    static constexpr double boxHeight = 70;
    Menus();
    // The label frame `frame` shows, in Unicode Devanagari.
    static const char* label(int frame);

  protected:
    void showFrame(int frame) override;

  private:
    std::shared_ptr<rt::Shape> plate_;
    std::shared_ptr<rt::TextField> label_;
};
