#pragma once

#include "runtime/display/Clip.h"

// The close button of the games and the info panel, 60 x 60.
class CloseBtn : public rt::Clip {
  public:
    CloseBtn();
};
