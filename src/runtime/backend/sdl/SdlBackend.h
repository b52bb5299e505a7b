#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "runtime/app/AppDescription.h"
#include "runtime/backend/sdl/StageFit.h"
#include "runtime/backend/sdl/TouchPoints.h"
#include "runtime/core/Geometry.h"
#include "runtime/core/Platform.h"
#include "runtime/time/Clock.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Rect;
union SDL_Event;

namespace rt {

class Image;
class Runtime;
class SdlRenderer;
class Stage;
class X11Present;

// The real platform: a portrait window fitted to the display (or the whole display), drawn at its
// physical pixel density on vsync, SDL input, the SDL audio device, the system browser and the
// per-user data folder. The stage is as wide as the app says and as tall as the first window's
// aspect asks; a resized window, or one moved to a display of another density, shows the same
// stage scaled to fit, centred between bars.
class SdlBackend : public Platform {
  public:
    struct Options {
        std::string appDir;   // empty: `defaultAppDir()`
        std::string dataDir;  // empty: the per-user data folder
        bool fullscreen = false;
        bool verbose = false;  // also print the app's progress lines, not only warnings and errors
        // Whether the command line named the folder / the display mode (they then win over what
        // the app stored).
        bool appDirChosen = false;
        bool fullscreenChosen = false;
    };

    explicit SdlBackend(const AppDescription& app) : SdlBackend(app, Options{}) {}
    SdlBackend(const AppDescription& app, const Options& options);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // False when no window could be made; `error()` says why.
    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    // ABCPLAY_APP_DIR when set, else the folder beside the executable when it holds content, else
    // the installed content of the executable's prefix, else the source tree.
    static std::string defaultAppDir();
    double stageWidth() const { return stageW_; }
    double stageHeight() const { return stageH_; }

    // The event loop: input, the runtime's beat, and a redraw only when the tree changed. Returns
    // when the app exits or the window is closed, with the audio device closed.
    void run(Runtime& runtime);

    // Platform
    const Clock& clock() const override { return clock_; }
    void log(const std::string& line) override;
    void debug(const std::string& line) override;
    void setIdleMode(IdleMode mode) override;
    void exit() override { quit_ = true; }
    void openURL(const std::string& url) override;
    void urlRefused(const std::string& url) override;
    DeviceInfo deviceInfo() const override;
    AudioBackend& audio() override { return *audio_; }
    std::string appDir() const override { return appDir_; }
    void setAppDir(const std::string& dir) override { appDir_ = dir; }
    bool appDirChosen() const override { return appDirChosen_; }
    void setFullscreen(bool on) override;
    bool fullscreen() const override;
    bool fullscreenChosen() const override { return fullscreenChosen_; }
    std::string dataDir() const override { return dataDir_; }
    std::string contentDir() const override { return contentDir_; }
    // The app's own content: beside the executable, through the installed prefix, or the source
    // tree of a development build (ABCPLAY_APP_DIR never changes it); the other installed packs
    // are in its packs/ folder.
    static std::string ownContentDir();
    double random() override;
    void wake() override;
    double pixelScale() const override { return fit_.scale; }

  private:
    void adoptOldRecords(const std::filesystem::path& old, const std::filesystem::path& current);
    void handle(Runtime& runtime, const SDL_Event& event);
    void setActive(Runtime& runtime, bool active);
    // Draws what changed, or the whole window (bars too) when `whole` or the fit changed.
    void draw(Runtime& runtime, bool whole);
    // The stage's backdrop tiled over the bars beside it.
    void drawBars(const Stage& stage);
    void toStage(double windowX, double windowY, double& x, double& y) const;
    void fingerToStage(double fx, double fy, double& x, double& y) const;
    // Takes the drawable's pixel size and fits the stage into it; true when anything changed.
    bool fit();
    // The window's size in points while it is a window, kept in the data folder between runs.
    void rememberWindowSize();

    RealClock clock_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> drawer_;
    // The software renderer's pixels sent to an X11 window without a round trip; without it SDL
    // presents.
    std::unique_ptr<X11Present> present_;
    // Sends the frame (`whole`, or its damage) through `present_`; false when SDL must take over.
    bool presentOwn(bool whole, const SDL_Rect& view);
    std::unique_ptr<AudioBackend> audio_;
    std::string error_, appDir_, dataDir_, contentDir_;
    double stageW_ = 600, stageH_ = 1000;
    int pixelW_ = 0, pixelH_ = 0;
    StageFit fit_;  // the stage in the drawable
    bool verbose_ = false;
    bool appDirChosen_ = false, fullscreenChosen_ = false;
    int windowW_ = 0, windowH_ = 0;  // the last size as a window (not fullscreen)
    bool quit_ = false;
    bool active_ = false;
    bool redraw_ = true;
    double minFrameMs_ = 1000.0 / 60;  // the least time between two frames
    std::uint64_t drawnSerial_ = 0;
    std::shared_ptr<Image> drawnBackdrop_;  // the bars' picture as last drawn
    Point drawnBackdropOrigin_;
    std::uint32_t wakeEvent_ = static_cast<std::uint32_t>(-1);
    TouchPoints fingers_;
    std::mt19937_64 rng_{std::random_device{}()};
    // ABCPLAY_FRAME_LOG names a file that gets a line per frame drawn, and a line of memory at
    // most once a second, for measuring the real window from outside (bench/screens_cpu.sh,
    // bench/window_memory.sh).
    std::FILE* frameLog_ = nullptr;
    double nextMemoryLineMs_ = 0;
    void logMemory();
    double nextTrimMs_ = 0;
    void releaseFreedMemory();
};

}  // namespace rt
