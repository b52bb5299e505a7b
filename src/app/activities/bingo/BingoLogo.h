#pragma once

#include "runtime/display/Clip.h"

// The bingo title: five bingo balls spelling BINGO (260 x 76, shown at 1.8).
class BingoLogo : public rt::Clip {
  public:
    BingoLogo();
};
