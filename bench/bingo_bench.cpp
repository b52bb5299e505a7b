// Frame cost of the letter bingo's question change over the shipped pack in the headless software
// renderer at 600x1000: the four answer boxes and the centre picture fade out for a second, the
// next question's drawings arrive and fade in for another. Update (the runtime's pump: timers,
// tweens, loads) and render are timed apart; one iteration is one frame, a change every 60 frames.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchSupport.h"
#include "app/activities/bingo/BingoView.h"
#include "app/model/Model.h"
#include "app/shell/AppInfo.h"
#include "app/utils/Device.h"
#include "runtime/app/Runtime.h"
#include "runtime/backend/headless/HeadlessBackend.h"
#include "runtime/display/Stage.h"

namespace {

constexpr int changeFrames = 60;  // the fade-out second and the fade-in second
constexpr int changes = 5;

struct Harness : bench::ScreenHarness<BingoView> {
    Harness() : ScreenHarness("bingoView", true) {
        // The intro, the bingo file, the board and the first question are not what is measured.
        view->startGame();
        backend.advance(3000);
    }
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
    bench::reportFrames(state, h.backend.stats());
}
BENCHMARK(BM_BingoQuestionChangeFrame)->Unit(benchmark::kMillisecond)->Iterations(changeFrames* changes);

}  // namespace

BENCHMARK_MAIN();
