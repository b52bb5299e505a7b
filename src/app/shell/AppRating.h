#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Clip.h"
#include "runtime/event/EventDispatcher.h"

class CloseBtn;
class RatingIcons;

// The info panel behind the grown-up check: the about view with the feedback and social buttons,
// the rate icon and the more-apps view. Its icons live in the menu bar; the panel binds them while
// it is open and lets go of them when it closes.
class AppRating : public rt::Clip {
  public:
    static constexpr const char* CLOSE = "CLOSE";
    // The parents' corner was asked for.
    static constexpr const char* CORNER = "CORNER";

    AppRating();
    ~AppRating() override;

    void setIcons(const std::shared_ptr<RatingIcons>& icons);
    // Drops the icon bindings; also done when the panel leaves the stage or dies.
    void releaseIcons();

    void showAbout();
    void rate();
    void showMoreApps();

    std::shared_ptr<rt::DisplayObject> bg;
    std::shared_ptr<rt::Container> aboutus;
    std::shared_ptr<CloseBtn> closeBtn;
    std::shared_ptr<rt::Container> moreApps;  // the more-apps container, or none

    // The about card's text: version and credits.
    static std::string aboutText();

  private:
    void bind(const std::shared_ptr<rt::EventDispatcher>& target, std::function<void()> action);
    static void open(const std::string& element);

    struct Binding {
        std::weak_ptr<rt::EventDispatcher> target;
        rt::ListenerId id;
    };
    std::vector<Binding> bindings_;
};
