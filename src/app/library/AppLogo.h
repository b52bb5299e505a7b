#pragma once

#include "runtime/display/Clip.h"

// The app logo: three letter blocks over a PLAY ribbon, 360 x 150.
class AppLogo : public rt::Clip {
  public:
    AppLogo();
};
