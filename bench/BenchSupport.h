#pragma once

// What the benchmarks share: the real app folder on a quiet headless backend, a screen of the app
// set up as the shell sets it up, and the frame figures they report.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/model/Model.h"
#include "app/shell/AppInfo.h"
#include "app/utils/Device.h"
#include "runtime/app/Runtime.h"
#include "runtime/backend/headless/HeadlessBackend.h"
#include "runtime/display/Stage.h"
#include "support/ScreenHarness.h"

namespace bench {

inline std::string readText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string shippedContent() {
    return readText(std::string(ABCPLAY_SOURCE_DIR) + "/Assets/xml/data.xml");
}

// The repository's app folder, a fixed seed and no output lines; `renderFrames` draws each
// changed frame offscreen as the driver does.
inline rt::HeadlessBackend::Options headlessOptions(bool renderFrames = true) {
    rt::HeadlessBackend::Options o;
    o.appDir = ABCPLAY_SOURCE_DIR;
    o.dataDir = "/tmp";
    o.seed = 1;
    o.renderFrames = renderFrames;
    o.sink = [](const std::string&) {};
    return o;
}

// One screen of the app on a 600x1000 stage over `content` (a data.xml text): the tests' screen
// harness with the app's fonts and no output kept, its backend and runtime at hand.
template <class View>
struct ScreenHarness : ::ScreenHarness<View> {
    rt::HeadlessBackend& backend;
    rt::Runtime& runtime;

    ScreenHarness(const char* viewName, bool renderFrames, const std::string& content = shippedContent())
        : ::ScreenHarness<View>(options(renderFrames), content, viewName),
          backend(::ScreenHarness<View>::runtime().backend()),
          runtime(::ScreenHarness<View>::runtime().runtime()) {
        this->show();
    }

  private:
    static TestRuntime::Options options(bool renderFrames) {
        TestRuntime::Options o;
        o.renderFrames = renderFrames;
        o.keepLines = false;
        o.app = &appDescription();
        return o;
    }
};

// The backend's frame figures over the measured frames.
inline void reportFrames(benchmark::State& state, const rt::HeadlessBackend::FrameStats& s) {
    state.counters["update_median_ms"] = s.updateMs.percentile(0.5);
    state.counters["update_p99_ms"] = s.updateMs.percentile(0.99);
    state.counters["render_median_ms"] = s.renderMs.percentile(0.5);
    state.counters["render_p99_ms"] = s.renderMs.percentile(0.99);
    state.counters["update_plus_render_p99_ms"] = s.stepMs.percentile(0.99);
    state.counters["frames_drawn"] = static_cast<double>(s.framesDrawn);
}

}  // namespace bench
