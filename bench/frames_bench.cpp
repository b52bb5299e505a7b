// Frame cost of a busy screen in the headless software renderer at 600x1000: eight drawings moving
// every frame, eight text labels, twenty tweening pictures over a tiled background. Update (the
// runtime's pump: beats, listeners, tweens) and render are timed apart. A second run checks that
// a screen where nothing changes draws no frames at all.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/shell/AppInfo.h"
#include "runtime/app/Runtime.h"
#include "runtime/backend/headless/HeadlessBackend.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Container.h"
#include "runtime/display/Drawing.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"
#include "runtime/io/ImageLoader.h"

namespace {

// File stems under Assets/Images/WordImages. buildScene indexes this array with 0 to 7, so it
// needs an entry for each of its eight drawings.
const char* const drawings[] = {"ant", "apple", "avocado", "ball", "banana", "bear", "cake", "car"};

// What the screen must keep alive. The COMPLETE listeners hold raw pointers to their loaders, so
// the loaders stay here for as long as the scene does.
struct Scene {
    std::shared_ptr<rt::Container> root = std::make_shared<rt::Container>();
    std::vector<std::shared_ptr<rt::ImageLoader>> loaders;
};

void loadBitmapInto(Scene& scene, const std::shared_ptr<rt::Bitmap>& bitmap, const std::string& path) {
    auto loader = std::make_shared<rt::ImageLoader>();
    std::weak_ptr<rt::Bitmap> weak = bitmap;
    rt::ImageLoader* raw = loader.get();
    // The bitmap is held weakly, so a load that completes after the bitmap is gone does nothing.
    // The loader is captured raw because it owns this listener: a shared pointer to itself would
    // be a cycle that never frees.
    loader->addEventListener(rt::Event::COMPLETE, [weak, raw](rt::Event&) {
        if (auto b = weak.lock()) b->setImage(raw->image());
    });
    // The listener is attached before the load starts, so the completion cannot be missed.
    loader->load(path);
    scene.loaders.push_back(loader);
}

// Starts one tween whose completion calls retween again, so a picture keeps moving until it is
// destroyed. Each target comes from the seed alone, which makes runs repeatable.
void retween(const std::shared_ptr<rt::Bitmap>& picture, int seed) {
    std::weak_ptr<rt::Bitmap> weak = picture;
    // The remainders keep x in 20..479 and y in 20..879, inside the 600x1000 stage. Seed 1 gives x
    // = 20 + 99 = 119 and y = 20 + 669 = 689.
    double x = 20 + (seed * 7919) % 460, y = 20 + (seed * 104729) % 860;
    rt::Runtime::get().tweens().to(
        picture, 0.8 + (seed % 5) * 0.1,
        {x, y, 0.6 + (seed % 3) * 0.2, 0.6 + (seed % 3) * 0.2, 0.4 + (seed % 4) * 0.2}, rt::Ease::standard,
        [weak, seed] {
            // A step of 7 is no multiple of 5, 3 or 4, so the duration (0.8 to 1.2), the scales
            // and the last value all change from one tween to the next.
            if (auto p = weak.lock()) retween(p, seed + 7);
        });
}

// `animate`: drawings move every frame and pictures tween; otherwise the same screen stands still.
Scene buildScene(bool animate) {
    Scene scene;
    rt::Runtime& runtime = rt::Runtime::get();
    std::string appDir = runtime.platform().appDir();

    // Six tiles with origins at x 0 and 410 and y 0, 410 and 820. They are added first so that
    // everything else lies over them.
    for (int ty = 0; ty < 3; ++ty) {
        for (int tx = 0; tx < 2; ++tx) {
            auto tile = std::make_shared<rt::Bitmap>();
            tile->setX(tx * 410);
            tile->setY(ty * 410);
            scene.root->addChild(tile);
            loadBitmapInto(scene, tile, "Assets/Images/AppImages/AppBg.jpg");
        }
    }
    // Four columns by five rows: picture 7 starts at x = 30 + 3 * 140 = 450, y = 40 + 180 = 220.
    for (int i = 0; i < 20; ++i) {
        auto picture = std::make_shared<rt::Bitmap>();
        picture->setX(30 + (i % 4) * 140);
        picture->setY(40 + (i / 4) * 180);
        scene.root->addChild(picture);
        loadBitmapInto(scene, picture,
                       i % 2 ? "Assets/Images/AppImages/App1.png" : "Assets/Images/AppImages/App2.png");
        if (animate) retween(picture, i);
    }
    for (int i = 0; i < 8; ++i) {
        auto drawing = std::make_shared<rt::Drawing>();
        drawing->loadSvg(bench::readText(appDir + "/Assets/Images/WordImages/" + drawings[i] + ".svg"));
        drawing->setX(40 + (i % 4) * 130);
        drawing->setY(150 + (i / 4) * 400);
        rt::DisplayObject* sized = drawing.get();
        // The size is set whenever LAYOUT is dispatched, not once here. The raw pointer is enough,
        // since the drawing owns the listener; a shared pointer would make the drawing keep itself
        // alive.
        drawing->addEventListener(rt::Event::LAYOUT, [sized](rt::Event&) {
            sized->setWidth(120);
            sized->setHeight(120);
        });
        if (animate) {
            rt::DisplayObject* raw = drawing.get();
            drawing->addEventListener(rt::Event::ENTER_FRAME, [raw, i](rt::Event&) {
                // now() is in milliseconds, so t is in seconds. Adding i shifts the phase, so the
                // drawings do not move in step. Each stays within 30 pixels of its grid place:
                // drawing 5 swings around (170, 550).
                double t = rt::Runtime::get().now() / 1000.0;
                raw->setX(40 + (i % 4) * 130 + 30 * std::sin(t * 2 + i));
                raw->setY(150 + (i / 4) * 400 + 30 * std::cos(t * 3 + i));
            });
        }
        scene.root->addChild(drawing);
    }
    for (int i = 0; i < 8; ++i) {
        auto label = std::make_shared<rt::TextField>();
        label->setFont(i % 2 ? "CeesHand" : "SourceSans");
        label->setSize(28);
        label->setWidth(260);
        label->setHeight(40);
        label->setText("Label " + std::to_string(i + 1) + ": Aa Bb Cc");
        label->setX(20 + (i % 2) * 300);
        label->setY(60 + (i / 2) * 240);
        scene.root->addChild(label);
    }
    // The stage and the returned Scene share the same root, so the root lives on until both have
    // let go of it.
    runtime.stage().addChild(scene.root);
    return scene;
}

// Member order matters: the runtime is built on the backend, and buildScene reaches the runtime
// through Runtime::get(), so both must exist before the scene. They are destroyed in the reverse
// order.
struct Harness {
    rt::HeadlessBackend backend;
    rt::Runtime runtime;
    Scene scene;

    explicit Harness(bool animate)
        : backend(options()), runtime(backend, 600, 1000, appDescription()), scene(buildScene(animate)) {
        // Loads, first rasters and glyph caches are not what is measured.
        backend.advance(1000);
        backend.resetStats();
    }
    // Runs before the members are destroyed, so the stage lets go of the scene while the runtime
    // and backend still exist.
    ~Harness() { runtime.stage().removeChildren(); }

    // Static because it is called in the initializer list, before any member has been constructed.
    static rt::HeadlessBackend::Options options() { return bench::headlessOptions(true); }
};

// Adds the share of steps that drew to the common figures. Each iteration is one step, so 1 means
// every step drew and 0 that none did. The lower bound of 1 avoids dividing by zero.
void reportFrames(benchmark::State& state, const rt::HeadlessBackend::FrameStats& s) {
    bench::reportFrames(state, s);
    state.counters["frames_drawn_per_step"] =
        static_cast<double>(s.framesDrawn) /
        static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}

void BM_BusyScreenFrame(benchmark::State& state) {
    Harness h(true);
    for (auto _ : state) h.backend.advance(rt::Runtime::frameMs);
    reportFrames(state, h.backend.stats());
}
BENCHMARK(BM_BusyScreenFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Expected: frames_drawn_per_step 0 (reported, not asserted).
void BM_UnchangedScreenStep(benchmark::State& state) {
    Harness h(false);
    for (auto _ : state) h.backend.advance(rt::Runtime::frameMs);
    reportFrames(state, h.backend.stats());
}
BENCHMARK(BM_UnchangedScreenStep)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The driver's `stats` figures after a long run: two virtual hours of steps and frames (216,000
// each) summed up in a fixed time, however long the run was. Expected: a few microseconds.
void BM_StatsAfterTwoVirtualHours(benchmark::State& state) {
    // Filled directly, without a harness, and outside the timed loop, so only the percentile calls
    // are measured. The fixed generator seed gives the same samples on every run with the same
    // library.
    rt::HeadlessBackend::FrameStats s;
    std::mt19937 rng(1);
    // The median is e^0.7, about 2 ms, for render; the updates are a tenth of that.
    std::lognormal_distribution<double> ms(0.7, 0.5);
    for (int i = 0; i < 216000; ++i) {
        s.updateMs.add(ms(rng) / 10);
        s.renderMs.add(ms(rng));
    }
    for (auto _ : state) {
        double v = s.updateMs.percentile(0.5) + s.updateMs.percentile(0.99) + s.renderMs.percentile(0.5) +
                   s.renderMs.percentile(0.99);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_StatsAfterTwoVirtualHours)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
