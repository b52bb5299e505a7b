// Frame cost of a running balloon popping game, the busiest screen of the app: 4 or 8 guns and as
// many balloons with word pictures rising every frame, guns firing in turn (bullets, bursts, misses,
// refills) and the countdown ticking. Update (the runtime's pump: beats, frame scripts, listeners,
// timers, tweens), rasters (the workers' drawings) and render (software, the whole stage) are timed
// apart, at 600 x 1000 and at the density of a 1080-wide screen. Goal: p99 of the frame under 5 ms at
// 600 x 1000. The window's own present is in bench/screens_cpu.sh.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/activities/popping/Balloons.h"
#include "app/activities/popping/Gun.h"
#include "app/activities/popping/PopView.h"
#include "app/model/Model.h"
#include "app/shell/AppInfo.h"
#include "app/utils/Device.h"
#include "runtime/app/Runtime.h"
#include "runtime/backend/headless/HeadlessBackend.h"
#include "runtime/backend/headless/OffscreenRenderer.h"
#include "runtime/display/Stage.h"

namespace {

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
    return v[std::min(v.size() - 1, rank == 0 ? 0 : rank - 1)];
}

// The shipped content with a game long enough for any run and the given number of guns.
std::string content(int guns) {
    pugi::xml_document doc;
    doc.load_file(ABCPLAY_SOURCE_DIR "/Assets/xml/data.xml");
    auto values = doc.select_nodes("//ConfigurationValues/Configuration");
    values[0].node().attribute("value").set_value("3600");
    values[1].node().attribute("value").set_value(std::to_string(guns).c_str());
    std::ostringstream out;
    doc.save(out);
    return out.str();
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Game : bench::ScreenHarness<PopView> {
    rt::OffscreenRenderer screen;
    int frame = 0;

    Game(int guns, double scale) : ScreenHarness("popView", false, content(guns)), screen(600, 1000, scale) {
        view->initGame();
        // Until the balloons have risen into view; loads and first rasters are not measured.
        for (int i = 0; i < 150; ++i) step();
        backend.settle();
        screen.draw(runtime.stage());
    }

    // A child at work: every few frames the gun whose balloon is about to pass it fires (a burst),
    // now and then another one (a miss), through the stage's pointer input.
    void shoot() {
        ++frame;
        if (frame % 6 != 0) return;
        const auto& guns = view->guns;
        const auto& balloons = view->balloons;
        for (std::size_t n = 0; n < guns.size(); ++n) {
            const double centre = balloons[n]->y() + 100 - 5 * 10;  // where it is at the hit test
            bool lined = std::abs(centre - guns[n]->y()) < 40;
            bool stray = frame % 42 == 0 && n == static_cast<std::size_t>(frame / 42) % guns.size();
            if (!(lined || stray) || guns[n]->currentFrame() != 1) continue;
            rt::Stage& stage = runtime.stage();
            stage.pointerDown(guns[n]->x() + 20, guns[n]->y(), runtime.now(), true);
            stage.pointerUp(guns[n]->x() + 20, guns[n]->y(), runtime.now());
        }
    }
    void step() {
        shoot();
        backend.advance(rt::Runtime::frameMs);
    }
};

// range(0): guns; range(1): 10 x the pixels per stage pixel (10: 600 x 1000, 18: 1080 wide).
// A frame is the update, the rasters it asked for (made on workers and waited for here, as the
// window's process pays for them too) and the render with its flush to the target. The cost follows
// the balloons in view more than the guns: 8 guns spread their balloons over twice the height, so
// about as many are in view as with 4; `balloons_in_view` says how many there were on average.
void BM_PopGameFrame(benchmark::State& state) {
    Game game(static_cast<int>(state.range(0)), static_cast<double>(state.range(1)) / 10);
    std::vector<double> update, raster, render, total;
    double inView = 0;
    for (auto _ : state) {
        game.shoot();
        auto start = std::chrono::steady_clock::now();
        game.backend.advance(rt::Runtime::frameMs);
        const double u = msSince(start);
        start = std::chrono::steady_clock::now();
        game.screen.draw(game.runtime.stage());
        const double r = msSince(start);
        // What the frame asked of the workers, before the next one.
        start = std::chrono::steady_clock::now();
        game.backend.settle();
        const double w = msSince(start);
        update.push_back(u);
        raster.push_back(w);
        render.push_back(r);
        total.push_back(u + w + r);
        for (const auto& balloon : game.view->balloons) {
            const rt::Rect b = balloon->getBounds(nullptr);
            inView += b.y < 1000 && b.y + b.h > 0 && balloon->visible();
        }
    }
    state.counters["update_median_ms"] = percentile(update, 0.5);
    state.counters["update_p99_ms"] = percentile(update, 0.99);
    state.counters["raster_median_ms"] = percentile(raster, 0.5);
    state.counters["raster_p99_ms"] = percentile(raster, 0.99);
    state.counters["render_median_ms"] = percentile(render, 0.5);
    state.counters["render_p99_ms"] = percentile(render, 0.99);
    state.counters["frame_median_ms"] = percentile(total, 0.5);
    state.counters["frame_p99_ms"] = percentile(total, 0.99);
    state.counters["balloons_in_view"] = inView / static_cast<double>(total.size());
    state.counters["bursts"] = game.view->score;
}
BENCHMARK(BM_PopGameFrame)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"guns", "density10"})
    ->Args({4, 10})
    ->Args({8, 10})
    ->Args({4, 18})
    ->Args({8, 18})
    ->Iterations(1800);

}  // namespace

BENCHMARK_MAIN();
