/*
 * Runs the app on a virtual clock and prints what it does as timestamped lines through one sink.
 * Time moves in advance(), which alternates between settling outstanding work, drawing a changed
 * tree and moving the clock by at most a frame; step() does the same work without moving it.
 * Drawing is driven by the display objects' change serial, compared with the serial last handled.
 * A requested exit only sets a flag, which the loops poll to stop early.
 */
#include "runtime/backend/headless/HeadlessBackend.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "BuildInfo.h"
#include "runtime/app/Runtime.h"
#include "runtime/audio/AudioBackend.h"
#include "runtime/backend/headless/HeadlessAudio.h"
#include "runtime/backend/headless/OffscreenRenderer.h"
#include "runtime/core/Printable.h"
#include "runtime/core/WorkerPool.h"
#include "runtime/display/Stage.h"

namespace rt {

namespace {

// Settling stops after this many rounds: something that keeps posting work forever would
// otherwise hang the run.
constexpr int maxSettleRounds = 100000;

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

std::string HeadlessBackend::contentDir() const {
    return options_.contentDir.empty() ? build::sourceDir : options_.contentDir;
}

HeadlessBackend::HeadlessBackend(Options options) : options_(std::move(options)) {
    if (!options_.sink) {
        // Flushing after each line lets a process reading the output follow the run as it happens.
        options_.sink = [](const std::string& line) {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        };
    }
    // A given seed, zero included, repeats the same sequence of random() values; otherwise the
    // system's random device picks one.
    rng_.seed(options_.seed ? *options_.seed : std::random_device{}());
    auto emitter = [this](const std::string& line) { emit(line); };
    // The audio object keeps a reference to clock_, which is declared before audio_ and therefore
    // destroyed after it. Keep that member order.
    audio_ = std::make_unique<HeadlessAudio>(clock_, emitter, options_.audioStartDelayMs);
}

// Defined here because the unique_ptr to OffscreenRenderer needs the complete type to delete it,
// and the header only declares it.
HeadlessBackend::~HeadlessBackend() = default;

std::string HeadlessBackend::printable(const std::string& text) {
    // The rt:: qualifier is required: without it the name would find this member and recurse
    // without end.
    return rt::printable(text);
}

void HeadlessBackend::emit(const std::string& lineWithoutTime) {
    // Time is rounded to whole milliseconds for printing only, so 33.4 shows as 33 while the clock
    // keeps its fraction.
    options_.sink(std::to_string(std::llround(clock_.nowMs())) + " " + printable(lineWithoutTime));
}

void HeadlessBackend::log(const std::string& line) {
    emit("log " + line);
}

void HeadlessBackend::setIdleMode(IdleMode mode) {
    idleMode_ = mode;
    emit(std::string("idle ") + (mode == IdleMode::keepAwake ? "keepAwake" : "normal"));
}

void HeadlessBackend::exit() {
    if (exitRequested_) return;
    exitRequested_ = true;
    emit("exit");
}

void HeadlessBackend::openURL(const std::string& url) {
    emit("url " + url);
}

void HeadlessBackend::urlRefused(const std::string& url) {
    emit("url refused " + url);
}

void HeadlessBackend::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    fullscreen_ = on;
    emit(std::string("fullscreen ") + (on ? "on" : "off"));
}

// Each non-empty text prints a show line, even when it replaces another caption. An empty text
// prints a hide line only if a caption was showing, so clearing twice prints once.
void HeadlessBackend::captionChanged(const std::string& text) {
    if (!text.empty()) {
        captionShown_ = true;
        emit("caption show " + text);
    } else if (captionShown_) {
        captionShown_ = false;
        emit("caption hide");
    }
}

double HeadlessBackend::random() {
    // 53 random bits: always below 1, which uniform_real_distribution does not promise.
    return static_cast<double>(rng_() >> 11) * 0x1.0p-53;
}

// Workers finish first so that the pump can handle what they delivered. Pumping may hand out new
// work, hence the repeat until the runtime reports idle.
void HeadlessBackend::settle() {
    Runtime& runtime = Runtime::get();
    for (int round = 0; round < maxSettleRounds; ++round) {
        runtime.workers().waitIdle();
        runtime.pump();
        if (runtime.idle()) return;
    }
    emit("log headless: work kept arriving; continuing without waiting for it");
}

void HeadlessBackend::step() {
    settle();
    drawIfChanged();
}

void HeadlessBackend::advance(double ms) {
    // A negative duration counts as zero: the clock stays put, but work is still settled and a
    // changed frame drawn.
    double end = clock_.nowMs() + std::max(0.0, ms);
    for (;;) {
        settle();
        drawIfChanged();
        if (clock_.nowMs() >= end || exitRequested_) break;
        // The last step is cut to land exactly on the end. If a frame were 40 ms, advancing 100
        // from 0 would stop at 40, 80 and 100.
        clock_.advanceTo(std::min(end, clock_.nowMs() + Runtime::frameMs));
        pumpAndDraw();
    }
    settle();
    drawIfChanged();
}

void HeadlessBackend::pumpAndDraw() {
    // What the workers were given since the step began (the rasters of the frame just drawn) is
    // done before this step sees it, however fast the workers are: runs stay repeatable.
    Runtime::get().workers().waitIdle();
    // Timing starts after the wait, so the step statistics leave out time spent waiting for
    // workers.
    auto start = std::chrono::steady_clock::now();
    Runtime::get().pump();
    stats_.updateMs.add(msSince(start));
    drawIfChanged();
    stats_.stepMs.add(msSince(start));
}

void HeadlessBackend::drawIfChanged() {
    if (DisplayObject::changeSerial() == drawnSerial_) return;
    // Recorded before drawing, so a change made while drawing gets a new serial and causes another
    // frame. It is also recorded when frames are not rendered.
    drawnSerial_ = DisplayObject::changeSerial();
    if (!options_.renderFrames) return;
    Stage& stage = Runtime::get().stage();
    if (!offscreen_)
        offscreen_ =
            std::make_unique<OffscreenRenderer>(stage.stageWidth(), stage.stageHeight(), options_.frameScale);
    auto start = std::chrono::steady_clock::now();
    offscreen_->draw(stage);
    stats_.renderMs.add(msSince(start));
    ++stats_.framesDrawn;
    if (options_.frameDrawn) options_.frameDrawn(*offscreen_);
}

bool HeadlessBackend::screenshot(const std::string& file, double scale, std::string& error) {
    Stage& stage = Runtime::get().stage();
    std::unique_ptr<OffscreenRenderer> own;
    OffscreenRenderer* target = offscreen_.get();
    // The frame renderer is reused only when its scale matches; otherwise a temporary one is built
    // for this picture and freed on return.
    if (!target || std::abs(scale - options_.frameScale) > 1e-9) {
        own = std::make_unique<OffscreenRenderer>(stage.stageWidth(), stage.stageHeight(), scale);
        target = own.get();
    }
    if (!target->ok()) {
        error = target->error();
        return false;
    }
    // Drawings are rasterized for the size they are shown at; wait for those rasters (no virtual
    // time passes) so the picture shows the tree as it stands.
    for (int round = 0; round < 100; ++round) {
        target->draw(stage);
        if (target->rastersPending() == 0) break;
        settle();
    }
    // The shared target now holds the current tree, so the next check need not draw it again. A
    // picture made in a temporary target leaves the regular frame still due.
    if (target == offscreen_.get()) drawnSerial_ = DisplayObject::changeSerial();
    return target->savePng(file, error);
}

}  // namespace rt
