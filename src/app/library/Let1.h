#pragma once

#include <memory>
#include <string>

#include "runtime/display/Clip.h"

namespace rt {
class TextField;
}

// The Hindi conjuncts and the words that begin with them, which the content box draws from here
// instead of from a font: frames 1 to 4 hold the conjuncts, and one frame per word is labelled with
// the word's legacy text. Drawn in white so a tint gives it any colour. The clip measures by its
// glyph's ink, not by the line height of its text, and the ink starts at its left edge.
class Let1 : public rt::Clip {
  public:
    Let1();
    // The legacy text each frame shows, by frame number from 1.
    static const char* legacyText(int frame);
    // The frame (1 to 4) of a conjunct's legacy text, 0 for any other text.
    static int conjunctFrame(const std::string& legacy);
    // Draws the glyph in `color` with a ring around it (widths in the clip's own pixels), for a
    // caller that needs the ring in a colour of its own rather than a tint of everything.
    void setGlyph(rt::Color color, double ringWidth, rt::Color ringColor);

  protected:
    void showFrame(int frame) override;

  private:
    std::shared_ptr<rt::TextField> glyph_;
};
