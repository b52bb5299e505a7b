#pragma once

#include "runtime/display/Clip.h"

// The info button of the menu bar, 64 x 64.
class Info : public rt::Clip {
  public:
    Info();
};
