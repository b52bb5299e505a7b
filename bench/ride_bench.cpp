// Frame cost of the letter ride over the shipped pack in the headless software renderer at
// 600x1000: the drive (the road scrolling, the wheels turning, the labels coming) and the scatter
// (every item flying out of the truck to its place). Update (the runtime's pump: beats, scripts,
// tweens) and render are timed apart; one iteration is one frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/AppInfo.h"
#include "app/model/Model.h"
#include "app/utils/Device.h"
#include "app/view/RideView.h"
#include "runtime/app/Runtime.h"
#include "runtime/backend/headless/HeadlessBackend.h"
#include "runtime/display/Stage.h"

namespace {

constexpr int driveFrames = 193;
// The last item leaves 7.5 s after the stop and flies for a second.
constexpr int scatterFrames = 255;

struct Harness {
    rt::HeadlessBackend backend;
    rt::Runtime runtime;
    std::shared_ptr<RideView> view;

    Harness() : backend(options()), runtime(backend, 600, 1000, appDescription()) {
        Model::stg = runtime.stagePtr();
        Device::Width = 600;
        Device::Height = 1000;
        Model::setContent(
            Model::parse(bench::readText(std::string(ABCPLAY_SOURCE_DIR) + "/Assets/xml/data.xml")));
        Model::currentView = "rideView";
        view = std::make_shared<RideView>();
        runtime.stage().addChild(view);
        // The ride file, the artwork and the first rasters are not what is measured.
        backend.advance(1000);
        view->initGame();
    }
    ~Harness() {
        runtime.stage().removeChildren();
        view.reset();
        Model::setContent(nullptr);
        Model::stg.reset();
    }

    static rt::HeadlessBackend::Options options() { return bench::headlessOptions(true); }
};

void reportFrames(benchmark::State& state, const rt::HeadlessBackend::FrameStats& s) {
    state.counters["update_median_ms"] = s.updateMs.percentile(0.5);
    state.counters["update_p99_ms"] = s.updateMs.percentile(0.99);
    state.counters["render_median_ms"] = s.renderMs.percentile(0.5);
    state.counters["render_p99_ms"] = s.renderMs.percentile(0.99);
    state.counters["update_plus_render_p99_ms"] = s.stepMs.percentile(0.99);
    state.counters["frames_drawn"] = static_cast<double>(s.framesDrawn);
}

void BM_RideDriveFrame(benchmark::State& state) {
    Harness h;
    h.backend.resetStats();
    for (auto _ : state) h.backend.advance(rt::Runtime::frameMs);
    reportFrames(state, h.backend.stats());
}
BENCHMARK(BM_RideDriveFrame)->Unit(benchmark::kMillisecond)->Iterations(driveFrames - 1);

void BM_RideScatterFrame(benchmark::State& state) {
    Harness h;
    h.backend.advance(driveFrames * rt::Runtime::frameMs + 1);
    if (h.view->state() != RideView::State::placing) state.SkipWithError("the truck did not stop");
    h.backend.resetStats();
    for (auto _ : state) h.backend.advance(rt::Runtime::frameMs);
    reportFrames(state, h.backend.stats());
}
BENCHMARK(BM_RideScatterFrame)->Unit(benchmark::kMillisecond)->Iterations(scatterFrames);

}  // namespace

BENCHMARK_MAIN();
