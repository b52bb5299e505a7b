#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/app/AppDescription.h"
#include "runtime/core/Platform.h"
#include "runtime/core/Poster.h"
#include "runtime/core/Services.h"
#include "runtime/time/Clock.h"
#include "runtime/time/Timers.h"
#include "runtime/time/Tweens.h"

namespace rt {

class Stage;
class Application;
class WorkerPool;

// The one runtime of the process: clock, timers, tweens, stage, the app-thread queue that workers
// post their results to, and the application services. A backend creates it, then the app.
class Runtime final : public Services {
  public:
    static constexpr double framesPerSecond = 30;
    static constexpr double frameMs = 1000.0 / framesPerSecond;
    // A gap in the beats longer than this is a stall (a suspended process), not work to catch up.
    static constexpr double stallMs = 500;

    // `app` gives the fonts its texts name.
    Runtime(Platform& platform, double stageWidth, double stageHeight, const AppDescription& app = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The active runtime. Set for the lifetime of the Runtime object.
    static Runtime& get();
    static bool exists();

    Platform& platform() override { return platform_; }
    const Clock& clock() const { return platform_.clock(); }
    double now() const { return platform_.clock().nowMs(); }
    Timers& timers() { return timers_; }
    Tweens& tweens() { return tweens_; }
    Stage& stage() override { return *stage_; }
    std::shared_ptr<Stage> stagePtr() { return stage_; }
    Application& application() { return *application_; }
    WorkerPool& workers() override { return *workers_; }

    // Warnings and errors, and the app's progress lines; the driver prints both as "log" lines,
    // the real app its progress only with --verbose.
    void log(const std::string& line) override { platform_.log(line); }
    void debug(const std::string& line) { platform_.debug(line); }
    void redraw() override;
    double random() { return platform_.random(); }

    // Thread-safe: queue work for the app thread.
    void post(std::function<void()> fn);
    // For threads that may outlive the runtime: posting through it then does nothing.
    const Poster& poster() const { return poster_; }
    // App thread: run queued work, due timers, frame beats and tweens up to the clock's now.
    // Returns true when something ran.
    bool pump();
    // Number of tasks still queued or running on workers (the driver waits for 0).
    bool idle() const;
    double nextFrameDueMs() const { return nextFrameMs_; }
    // Whether beats are due at all: something animates, tweens or listens for frames.
    bool needsBeat() const;
    // For a loop that slept while nothing moved: beats missed meanwhile are not owed.
    void skipMissedBeats();

  private:
    bool runPosted();
    Platform& platform_;
    Timers timers_;
    Tweens tweens_;
    std::shared_ptr<Stage> stage_;
    std::unique_ptr<Application> application_;
    std::unique_ptr<WorkerPool> workers_;
    Poster poster_;
    double nextFrameMs_ = 0;
};

}  // namespace rt
