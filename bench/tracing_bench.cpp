// Letter tracing while the child drags: every frame the pointer moves a hand's step along the
// current stroke and the page (pale letter, dotted strokes to come, strokes done, the ink) is drawn
// by the software renderer at 600 x 1000. The run goes through all 52 letter forms in order, each
// stroke traced and accepted, the next arrow tapped after each form, so the whole activity is
// covered, twice. Goals: update + render of a frame under 4 ms (p99), and no growth of resident
// memory over a second round of the 52 forms (the page of each form is dropped when the next opens).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/activities/tracing/StrokeFile.h"
#include "app/activities/tracing/TracingView.h"
#include "runtime/backend/headless/OffscreenRenderer.h"
#include "runtime/display/Container.h"

namespace {

constexpr double stepPx = 12;  // a quick child's hand: 360 stage pixels a second

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
    return v[std::min(v.size() - 1, rank == 0 ? 0 : rank - 1)];
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1024;
}

rt::DisplayObject* find(const rt::DisplayObject& from, const std::string& name) {
    auto* container = dynamic_cast<const rt::Container*>(&from);
    if (!container) return nullptr;
    for (const auto& child : container->children()) {
        if (child->name() == name && child->visible()) return child.get();
        if (auto* found = find(*child, name)) return found;
    }
    return nullptr;
}

struct Tracing : bench::ScreenHarness<TracingView> {
    rt::OffscreenRenderer screen{600, 1000, 1.0};
    StrokeFile strokes;
    std::vector<const LetterForm*> order;  // A, a, B, b, ...
    std::size_t form = 0, stroke = 0;
    std::vector<rt::Point> points;
    std::size_t next = 0;
    std::size_t formsTraced = 0;

    Tracing() : ScreenHarness("tracingView", false) {
        std::vector<std::string> problems;
        strokes = StrokeFile::parse(bench::readText(ABCPLAY_SOURCE_DIR "/Assets/xml/strokes.xml"), problems)
                      .value_or(StrokeFile{});
        for (const auto& letter : Model::letterGameList)
            for (char c : Model::text(letter, "Name"))
                if (auto* f = strokes.form(std::string(1, c))) order.push_back(f);
        settle();
        tap(*find(runtime.stage(), "trace_0"));
        beginStroke();
    }
    void settle() {
        backend.settle();
        screen.draw(runtime.stage());
    }
    void tap(const rt::DisplayObject& object) {
        const rt::Rect r = object.getBounds(nullptr);
        const rt::Point c = object.localToGlobal({r.x + r.w / 2, r.y + r.h / 2});
        runtime.stage().pointerDown(c.x, c.y, runtime.now(), true, 1);
        runtime.stage().pointerUp(c.x, c.y, runtime.now(), 1);
        settle();
    }
    void beginStroke() {
        const LetterForm& f = *order[form % order.size()];
        const StrokePath path = f.strokes[stroke].mapped(TracingView::formPlacement(strokes, f, 600, 1000));
        points.clear();
        for (double s = 0; s < path.length(); s += stepPx) points.push_back(path.pointAt(s));
        points.push_back(path.end());
        next = 1;
        runtime.stage().pointerDown(points[0].x, points[0].y, runtime.now(), true, 1);
    }
    // One frame of the hand: a move along the stroke, or at its end the release (and, after the
    // last stroke of a form, the next arrow, untimed).
    bool handStep() {
        if (next < points.size()) {
            runtime.stage().pointerMove(points[next].x, points[next].y, runtime.now(), 1);
            ++next;
            return true;
        }
        runtime.stage().pointerUp(points.back().x, points.back().y, runtime.now(), 1);
        const LetterForm& f = *order[form % order.size()];
        if (++stroke >= f.strokes.size()) {
            stroke = 0;
            ++form;
            ++formsTraced;
            backend.advance(rt::Runtime::frameMs);
            if (auto* arrow = find(runtime.stage(), "nextArrow")) tap(*arrow);
        }
        beginStroke();
        return false;
    }
};

void BM_TracingInkFrame(benchmark::State& state) {
    Tracing tracing;
    std::vector<double> update, render, total;
    // Resident memory once every form has been traced (every page drawn once), and a round later.
    double firstRoundKb = 0, secondRoundKb = 0;
    for (auto _ : state) {
        if (!tracing.handStep()) continue;  // the release frames are the page changing, not ink
        tracing.backend.settle();
        auto start = std::chrono::steady_clock::now();
        tracing.backend.advance(rt::Runtime::frameMs);
        const double u = msSince(start);
        start = std::chrono::steady_clock::now();
        tracing.screen.draw(tracing.runtime.stage());
        const double r = msSince(start);
        update.push_back(u);
        render.push_back(r);
        total.push_back(u + r);
        const std::size_t forms = tracing.order.size();
        if (firstRoundKb == 0 && tracing.formsTraced == forms) firstRoundKb = residentKb();
        if (secondRoundKb == 0 && tracing.formsTraced == 2 * forms) secondRoundKb = residentKb();
    }
    state.counters["frame_median_ms"] = percentile(total, 0.5);
    state.counters["frame_p99_ms"] = percentile(total, 0.99);
    state.counters["update_p99_ms"] = percentile(update, 0.99);
    state.counters["render_p99_ms"] = percentile(render, 0.99);
    state.counters["forms_traced"] = double(tracing.formsTraced);
    state.counters["rss_after_52_forms_kb"] = firstRoundKb;
    state.counters["rss_growth_next_52_kb"] = secondRoundKb - firstRoundKb;
}
// Enough frames for every stroke of the 52 forms and a second round: growth would show there.
BENCHMARK(BM_TracingInkFrame)->Unit(benchmark::kMillisecond)->Iterations(9000);

}  // namespace

BENCHMARK_MAIN();
