#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "runtime/backend/headless/TimeHistogram.h"
#include "runtime/core/Platform.h"
#include "runtime/time/Clock.h"

namespace rt {

class Runtime;
class OffscreenRenderer;

// The platform without a screen: a virtual clock that only advance() moves, an offscreen software
// renderer, and one output line per observable event ("T <event>", T the virtual time in ms).
// Loads and rasterizing take no virtual time: before every step the worker pool is drained, so a
// run with the same input always prints the same lines.
class HeadlessBackend : public Platform {
  public:
    struct Options {
        std::string appDir;
        // Whether appDir was chosen on the command line (a pack the app kept then waits).
        bool appDirChosen = false;
        std::string dataDir;
        std::string contentDir;  // empty: the repository, the app's own content in a build
        DeviceInfo device{"Linux", "Linux", 1080, 1920, 320};
        std::optional<std::uint64_t> seed;  // unseeded: a fresh random sequence every run
        // Receives every output line, time included. Default: standard output.
        std::function<void(const std::string&)> sink;
        // Draw each changed frame offscreen (the driver does; unit tests usually need not).
        bool renderFrames = false;
        // Pixels per stage pixel of those frames.
        double frameScale = 1;
        // Called after each of those frames with the target it was drawn into.
        std::function<void(const OffscreenRenderer&)> frameDrawn;
        // Every voice starts sounding this late, as on a sound server whose idle sink is slow to
        // pull a new stream; its end comes as late.
        double audioStartDelayMs = 0;
    };

    explicit HeadlessBackend(Options options);
    ~HeadlessBackend() override;

    VirtualClock& virtualClock() { return clock_; }
    // Prints one output line, prefixed with the virtual time. Control characters print escaped
    // (see printable), so one event is always one line whatever the content or an address holds.
    void emit(const std::string& lineWithoutTime);
    // rt::printable, under the name the driver and its tests use.
    static std::string printable(const std::string& text);

    // Advances the virtual clock by `ms` in steps of at most one frame; before each step the
    // workers are drained, after it the runtime is pumped and a changed frame drawn.
    void advance(double ms);
    // Drains the workers and the app-thread queue at the current time.
    void settle();
    // Pumps at the current time (after input) and draws the frame when it changed.
    void step();

    bool exitRequested() const { return exitRequested_; }
    IdleMode idleMode() const { return idleMode_; }

    // Draws the tree as it stands into a PNG of the stage size times `scale`. Returns false and
    // sets `error` when it could not be written.
    bool screenshot(const std::string& file, double scale, std::string& error);

    struct FrameStats {
        std::uint64_t framesDrawn = 0;
        TimeHistogram updateMs;  // real time of each step's pump
        TimeHistogram renderMs;  // real time of each drawn frame
        TimeHistogram stepMs;    // real time of each step, its pump and its drawing together
    };
    const FrameStats& stats() const { return stats_; }
    void resetStats() { stats_ = {}; }

    // Platform
    const Clock& clock() const override { return clock_; }
    void log(const std::string& line) override;
    void setIdleMode(IdleMode mode) override;
    void exit() override;
    void openURL(const std::string& url) override;
    void urlRefused(const std::string& url) override;
    DeviceInfo deviceInfo() const override { return options_.device; }
    AudioBackend& audio() override { return *audio_; }
    std::string appDir() const override { return options_.appDir; }
    std::string contentDir() const override;
    void setAppDir(const std::string& dir) override { options_.appDir = dir; }
    bool appDirChosen() const override { return options_.appDirChosen; }
    void setFullscreen(bool on) override;
    bool fullscreen() const override { return fullscreen_; }
    void captionChanged(const std::string& text) override;
    std::string dataDir() const override { return options_.dataDir; }
    double random() override;

  private:
    void pumpAndDraw();
    void drawIfChanged();

    Options options_;
    VirtualClock clock_;
    std::unique_ptr<AudioBackend> audio_;
    std::unique_ptr<OffscreenRenderer> offscreen_;
    std::mt19937_64 rng_;
    std::uniform_real_distribution<double> uniform_{0.0, 1.0};
    IdleMode idleMode_ = IdleMode::normal;
    bool exitRequested_ = false;
    bool fullscreen_ = false;
    bool captionShown_ = false;
    std::uint64_t drawnSerial_ = 0;
    FrameStats stats_;
};

}  // namespace rt
