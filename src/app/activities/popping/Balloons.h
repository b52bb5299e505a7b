#pragma once

#include <array>
#include <memory>
#include <optional>
#include <pugixml.hpp>

#include "runtime/display/Clip.h"
#include "runtime/event/EventDispatcher.h"

namespace rt {
class TextField;
}
class ObjectBox;

// A balloon of the popping game: one frame per colour (1 to 8), carrying a letter's picture or
// name, rising 5 pixels a frame in its column and coming back in below the lowest balloon after it
// leaves the top. Named "balloon_" + n; its gun finds it by that name. 140 x 200, registration
// point top-left.
class Balloons : public rt::Clip {
  public:
    static constexpr int colours = 8;
    static constexpr double artWidth = 140, artHeight = 200;
    static constexpr double risePerFrame = 5;

    Balloons();

    // Shows the letter as the content file's balloon mode says: its picture, a random word's
    // picture, or its name.
    void addText(pugi::xml_node letter);
    void removeText();
    // Ends the movement for good.
    void stopBalloons();
    // Where a balloon that left the top comes back: below everything on the stage and below the
    // lowest balloon.
    double getLastY() const;

    double id = 0;
    bool isMoving = true;
    std::shared_ptr<rt::TextField> txt;
    std::shared_ptr<ObjectBox> picBox;

  protected:
    void showFrame(int frame) override;

  private:
    void onEntering();

    std::array<std::shared_ptr<rt::DisplayObject>, colours> faces_;
    std::optional<double> firstX_;
    rt::ListenerId frameListener_ = 0;
};
