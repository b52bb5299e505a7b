#pragma once

#include "runtime/display/Clip.h"

// The ride's replay button shown with the result, 120 x 120.
class RepeatBtn : public rt::Clip {
  public:
    RepeatBtn();
};
