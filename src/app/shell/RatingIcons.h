#pragma once

#include <array>
#include <memory>

#include "runtime/display/Clip.h"

class RatingIcon;

// The menu bar's strip of the info panel's three icons. Frame 1 is the closed state (no icon
// shows); played from frame 2 the icons pop in one after another and the strip stops on frame 13.
class RatingIcons : public rt::Clip {
  public:
    static constexpr int lastFrame = 13;
    RatingIcons();

    // The icon's scale on `frame` of the strip (icon from 0).
    static double iconScale(int icon, int frame);

  protected:
    void showFrame(int frame) override;

  private:
    std::array<std::shared_ptr<RatingIcon>, 3> icons_;
};
