#pragma once

#include <memory>

#include "runtime/display/Clip.h"

class RatingIcons;

// The grassy bar at the bottom of the main menu (600 x 90, drawn downwards from its origin). It
// holds `ratingIcons`; the shell adds the info button and the volume toggle.
class MenuBar : public rt::Clip {
  public:
    MenuBar();
    std::shared_ptr<RatingIcons> ratingIcons;
};
