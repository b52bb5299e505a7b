// Frame cost of the letter bingo's question change over the shipped pack in the headless software
// renderer at 600x1000: the four answer boxes and the centre picture fade out for a second, the
// next question's drawings arrive and fade in for another. Update (the runtime's pump: timers,
// tweens, loads) and render are timed apart; one iteration is one frame, a change every 60 frames.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchSupport.h"
#include "app/AppInfo.h"
#include "app/model/Model.h"
#include "app/utils/Device.h"
#include "app/view/BingoView.h"
#include "runtime/app/Runtime.h"
#include "runtime/backend/headless/HeadlessBackend.h"
#include "runtime/display/Stage.h"

namespace {

constexpr int changeFrames = 60;  // the fade-out second and the fade-in second
constexpr int changes = 5;

struct Harness {
    rt::HeadlessBackend backend;
    rt::Runtime runtime;
    std::shared_ptr<BingoView> view;

    Harness() : backend(options()), runtime(backend, 600, 1000, appDescription()) {
        Model::stg = runtime.stagePtr();
        Device::Width = 600;
        Device::Height = 1000;
        Model::setContent(
            Model::parse(bench::readText(std::string(ABCPLAY_SOURCE_DIR) + "/Assets/xml/data.xml")));
        Model::currentView = "bingoView";
        view = std::make_shared<BingoView>();
        runtime.stage().addChild(view);
        // The intro, the bingo file, the board and the first question are not what is measured.
        view->startGame();
        backend.advance(3000);
    }
    ~Harness() {
        runtime.stage().removeChildren();
        view.reset();
        Model::setContent(nullptr);
        Model::stg.reset();
    }

    static rt::HeadlessBackend::Options options() { return bench::headlessOptions(true); }
};

void BM_BingoQuestionChangeFrame(benchmark::State& state) {
    Harness h;
    if (h.view->list.empty()) state.SkipWithError("the bingo file did not load");
    h.backend.resetStats();
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % changeFrames == 0 && !h.view->list.empty()) {
            h.view->currentQues = (h.view->currentQues + 1) % static_cast<int>(h.view->list.size());
            h.view->loadingBingoQues();
        }
        h.backend.advance(rt::Runtime::frameMs);
    }
    const auto& s = h.backend.stats();
    state.counters["update_median_ms"] = s.updateMs.percentile(0.5);
    state.counters["update_p99_ms"] = s.updateMs.percentile(0.99);
    state.counters["render_median_ms"] = s.renderMs.percentile(0.5);
    state.counters["render_p99_ms"] = s.renderMs.percentile(0.99);
    state.counters["update_plus_render_p99_ms"] = s.stepMs.percentile(0.99);
    state.counters["frames_drawn"] = static_cast<double>(s.framesDrawn);
}
BENCHMARK(BM_BingoQuestionChangeFrame)->Unit(benchmark::kMillisecond)->Iterations(changeFrames* changes);

}  // namespace

BENCHMARK_MAIN();
