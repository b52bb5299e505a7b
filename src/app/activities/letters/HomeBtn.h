#pragma once

#include "runtime/display/Clip.h"

// The home button of the activity screens.
class HomeBtn : public rt::Clip {
  public:
    HomeBtn();
};
