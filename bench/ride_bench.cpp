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
#include "app/activities/ride/RideView.h"
#include "app/model/Model.h"
#include "app/shell/AppInfo.h"
#include "app/utils/Device.h"
#include "runtime/app/Runtime.h"
#include "runtime/backend/headless/HeadlessBackend.h"
#include "runtime/display/Stage.h"

namespace {

constexpr int driveFrames = 193;
// The last item leaves 7.5 s after the stop and flies for a second.
constexpr int scatterFrames = 255;

struct Harness : bench::ScreenHarness<RideView> {
    Harness() : ScreenHarness("rideView", true) {
        // The ride file, the artwork and the first rasters are not what is measured.
        backend.advance(1000);
        view->initGame();
    }
};

void BM_RideDriveFrame(benchmark::State& state) {
    Harness h;
    h.backend.resetStats();
    for (auto _ : state) h.backend.advance(rt::Runtime::frameMs);
    bench::reportFrames(state, h.backend.stats());
}
BENCHMARK(BM_RideDriveFrame)->Unit(benchmark::kMillisecond)->Iterations(driveFrames - 1);

void BM_RideScatterFrame(benchmark::State& state) {
    Harness h;
    h.backend.advance(driveFrames * rt::Runtime::frameMs + 1);
    if (h.view->state() != RideView::State::placing) state.SkipWithError("the truck did not stop");
    h.backend.resetStats();
    for (auto _ : state) h.backend.advance(rt::Runtime::frameMs);
    bench::reportFrames(state, h.backend.stats());
}
BENCHMARK(BM_RideScatterFrame)->Unit(benchmark::kMillisecond)->Iterations(scatterFrames);

}  // namespace

BENCHMARK_MAIN();
