#pragma once

#include <string>

namespace rt {

class Clock;
class AudioBackend;

enum class IdleMode { normal, keepAwake };

struct DeviceInfo {
    std::string manufacturer;  // the platform name ("Linux", "Android", "Windows", "Mac OS X", ...)
    std::string os;            // operating-system text
    int screenWidth = 0;       // physical screen in pixels
    int screenHeight = 0;
    int dpi = 0;
};

// What a backend provides to the runtime. Exactly one is active; app code never sees it directly.
class Platform {
  public:
    virtual ~Platform() = default;
    virtual const Clock& clock() const = 0;
    // Warnings and errors: always shown.
    virtual void log(const std::string& line) = 0;
    // What the app is doing ("track: ..."): a backend may leave these out.
    virtual void debug(const std::string& line) { log(line); }
    virtual void setIdleMode(IdleMode mode) = 0;
    virtual void exit() = 0;
    // Called only with http and https addresses.
    virtual void openURL(const std::string& url) = 0;
    // Refused addresses are reported here too (the driver prints them).
    virtual void urlRefused(const std::string& url) = 0;
    virtual DeviceInfo deviceInfo() const = 0;
    virtual AudioBackend& audio() = 0;
    // Folder that holds Assets/, and the per-user folder for the store.
    virtual std::string appDir() const = 0;
    virtual std::string dataDir() const = 0;
    // The app's own content, the folder of its own pack and of the packs shipped with it: the one
    // place outside the app folder that a pack's links may lead to.
    virtual std::string contentDir() const = 0;
    // Uniform in [0, 1).
    virtual double random() = 0;
    // Thread-safe: work was posted for the app thread; a backend that sleeps between events wakes.
    virtual void wake() {}
    // Physical pixels per stage pixel of the display the app draws on.
    virtual double pixelScale() const { return 1; }

    // Whether the app fills the whole display. A backend without a window only remembers it.
    virtual void setFullscreen(bool) {}
    virtual bool fullscreen() const { return false; }
    // Whether the command line chose the display mode for this run (the app's stored choice waits).
    virtual bool fullscreenChosen() const { return false; }
    // The app folder may change while running (another content pack); `appDirChosen` says the
    // command line chose the one it started with.
    virtual void setAppDir(const std::string&) {}
    virtual bool appDirChosen() const { return false; }
    // The caption of the line being spoken, "" when none shows (the driver prints both).
    virtual void captionChanged(const std::string&) {}
};

}  // namespace rt
