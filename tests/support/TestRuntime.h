#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/app/Application.h"
#include "runtime/app/Runtime.h"
#include "runtime/backend/headless/HeadlessBackend.h"
#include "runtime/display/Stage.h"

// A headless runtime for unit tests: the real runtime on a virtual clock that only the test moves,
// with every platform event captured as a line ("T log ...", "T idle keepAwake", "T url ...",
// "T sound play ...", "T exit"), exactly as the driver prints them.
//
//   TestRuntime t;
//   auto box = std::make_shared<ObjectBox>();
//   t.stage().addChild(box);
//   t.advance(1000);               // one second in frame steps, loads and decodes finishing at once
//   EXPECT_TRUE(t.logged("track: ..."));
class TestRuntime {
  public:
    struct Options {
        double stageWidth = 600;
        double stageHeight = 1000;
        std::string appDir;      // empty: the repository (its Assets/)
        std::string dataDir;     // empty: a fresh temporary folder, removed afterwards
        std::string contentDir;  // the app's own content; empty: the repository
        rt::DeviceInfo device{"Linux", "Linux", 1080, 1920, 320};
        std::uint64_t seed = 1;
        bool renderFrames = false;  // draw changed frames offscreen (rasterizes drawings)
        double frameScale = 1;      // their pixels per stage pixel
        std::function<void(const rt::OffscreenRenderer&)> frameDrawn;  // after each
        bool keepLines = true;  // false: output lines are dropped (a benchmark's long runs)
        // The app whose fonts the texts name; null: the test program's (setDefaultApp).
        const rt::AppDescription* app = nullptr;
    };

    // What every runtime of this program is given unless its options name another app: the app's
    // test program gives the app's own description; without one, texts use one shipped face.
    static void setDefaultApp(const rt::AppDescription& app);

    TestRuntime();
    explicit TestRuntime(Options options);
    ~TestRuntime();
    TestRuntime(const TestRuntime&) = delete;
    TestRuntime& operator=(const TestRuntime&) = delete;

    rt::Runtime& runtime() { return *runtime_; }
    rt::Stage& stage() { return runtime_->stage(); }
    rt::Application& application() { return runtime_->application(); }
    rt::HeadlessBackend& backend() { return *backend_; }
    double now() const { return backend_->virtualClock().nowMs(); }
    const std::string& dataDir() const { return dataDir_; }
    const std::string& appDir() const { return appDir_; }

    // Moves virtual time forward in frame steps (timers, beats, tweens and sound ends run in order).
    void advance(double ms);
    // Finishes pending loads and posted work without moving time.
    void settle();

    // Pointer input at stage coordinates at the current virtual time; tap = press, 50 ms, release.
    void press(double x, double y, bool touch = false);
    void move(double x, double y);
    void release(double x, double y);
    void tap(double x, double y);
    // Through Application::keyDown; returns false when the default was prevented.
    bool key(const std::string& name);

    // Every output line, time included ("120 log got SO savedData 0 false").
    const std::vector<std::string>& lines() const { return lines_; }
    // The lines without their time ("log got SO savedData 0 false").
    std::vector<std::string> events() const;
    // Sound files started since the last clearLines(), below the sound folder ("Letters/A_name.mp3").
    std::vector<std::string> soundsStarted() const;
    // The app's debug log lines alone, as the app wrote them.
    std::vector<std::string> logLines() const;
    bool logged(const std::string& line) const;      // an exact debug log line
    bool hasEvent(const std::string& prefix) const;  // an event line starting with prefix
    void clearLines() { lines_.clear(); }

  private:
    Options options_;
    std::string appDir_, dataDir_;
    bool ownsDataDir_ = false;
    std::vector<std::string> lines_;
    std::unique_ptr<rt::HeadlessBackend> backend_;
    std::unique_ptr<rt::Runtime> runtime_;
};
