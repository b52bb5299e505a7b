#pragma once

#include <string>

#include "runtime/core/Platform.h"
#include "runtime/event/EventDispatcher.h"

namespace rt {

// Application services. Key presses on the application as a whole arrive here as KEY_DOWN events
// (before the stage sees them); preventing the default of the back key keeps the app open.
// Activation and deactivation are dispatched on the stage.
class Application : public EventDispatcher {
  public:
    explicit Application(Platform& platform) : platform_(platform) {}

    void setIdleMode(IdleMode mode);
    void exit();
    // Opens http and https addresses in the system browser; anything else is refused and logged.
    void navigateToURL(const std::string& url, const std::string& target = "_blank");
    std::string versionNumber() const;
    DeviceInfo deviceInfo() const { return platform_.deviceInfo(); }

    void setFullscreen(bool on) { platform_.setFullscreen(on); }
    bool fullscreen() const { return platform_.fullscreen(); }
    bool fullscreenChosen() const { return platform_.fullscreenChosen(); }
    // The content pack's folder; loads started after setAppDir read from the new one.
    std::string appDir() const { return platform_.appDir(); }
    void setAppDir(const std::string& dir) { platform_.setAppDir(dir); }
    // The app's own pack, beside which the others are installed.
    std::string homeAppDir() const { return platform_.contentDir(); }
    bool appDirChosen() const { return platform_.appDirChosen(); }
    // `text` is the caption now showing; "" when it left.
    void captionChanged(const std::string& text) { platform_.captionChanged(text); }

    // From the backend: returns false when the default handling was prevented.
    bool keyDown(const std::string& key);
    void activate();
    void deactivate();

  private:
    Platform& platform_;
};

}  // namespace rt
