#pragma once

#include "runtime/display/Clip.h"

// The backdrop of the bingo intro: a sunburst behind the title and a card of four letter boxes
// (600 x 1000), added at (0, 0).
class IntroBg : public rt::Clip {
  public:
    IntroBg();
};
