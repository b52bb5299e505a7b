#include "runtime/app/Runtime.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <deque>
#include <mutex>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "runtime/app/Application.h"
#include "runtime/core/WorkerPool.h"
#include "runtime/display/Stage.h"
#include "runtime/text/FontLibrary.h"

namespace rt {

namespace {
// Read by worker and audio threads that may outlive a test's runtime, hence atomic.
std::atomic<Runtime*> active = nullptr;

// Pictures are decoded on the workers and freed on the app thread. glibc raises its mmap threshold
// to the size of the first large block freed, so later picture buffers come from the threads'
// heaps, which fragment and seldom shrink: resident memory crept up with every visit to the letter
// slides. A fixed threshold keeps each block of 128 KB or more in a mapping of its own, given back
// whole when it is freed (a few page faults per picture decoded).
void keepLargeBlocksMapped() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}
}  // namespace

struct Poster::Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> tasks;
    Platform* platform = nullptr;  // null once the runtime is gone
};

void Poster::post(std::function<void()> fn) const {
    if (!queue_) return;
    std::lock_guard lock(queue_->mutex);
    if (!queue_->platform) return;
    queue_->tasks.push_back(std::move(fn));
    queue_->platform->wake();
}

Runtime::Runtime(Platform& platform, double stageWidth, double stageHeight, const AppDescription& app)
    : platform_(platform), timers_(platform.clock()), tweens_(platform.clock()) {
    poster_.queue_ = std::make_shared<Poster::Queue>();
    poster_.queue_->platform = &platform;
    keepLargeBlocksMapped();
    FontLibrary::shared().setFaces(app.fonts);
    assert(!active.load());
    active = this;
    Services::setCurrent(this);
    workers_ = std::make_unique<WorkerPool>(4, poster_);
    application_ = std::make_unique<Application>(platform);
    stage_ = std::make_shared<Stage>(stageWidth, stageHeight);
    nextFrameMs_ = now();
}

Runtime::~Runtime() {
    // Workers may still post; stop them, then close the queue to any other thread's late work.
    workers_.reset();
    {
        std::lock_guard lock(poster_.queue_->mutex);
        poster_.queue_->platform = nullptr;
        poster_.queue_->tasks.clear();
    }
    stage_->removeChildren();
    Services::setCurrent(nullptr);
    active = nullptr;
}

Runtime& Runtime::get() {
    Runtime* runtime = active.load();
    assert(runtime);
    return *runtime;
}

bool Runtime::exists() {
    return active != nullptr;
}

void Runtime::redraw() {
    DisplayObject::markChanged();
}

void Runtime::post(std::function<void()> fn) {
    poster_.post(std::move(fn));
}

bool Runtime::runPosted() {
    bool ran = false;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(poster_.queue_->mutex);
            if (poster_.queue_->tasks.empty()) break;
            task = std::move(poster_.queue_->tasks.front());
            poster_.queue_->tasks.pop_front();
        }
        task();
        ran = true;
    }
    return ran;
}

bool Runtime::pump() {
    bool ran = runPosted();
    double t = now();
    // After a long stall of the real clock (a suspended process) beats and repeating timers resume
    // from now instead of catching up; the driver moves virtual time in steps shorter than this.
    if (t - nextFrameMs_ > stallMs) {
        nextFrameMs_ = t;
        timers_.resumeAfterStall(t);
    }
    // Timers and frame beats interleave in time order so that virtual runs are repeatable.
    for (;;) {
        auto due = timers_.nextDue();
        bool timerFirst = due && *due <= t && *due < nextFrameMs_;
        if (timerFirst) {
            timers_.runDue(*due);
            ran = true;
        } else if (nextFrameMs_ <= t) {
            tweens_.update(nextFrameMs_);
            stage_->tick();
            nextFrameMs_ += frameMs;
            ran = true;
        } else {
            break;
        }
        ran = runPosted() || ran;
    }
    tweens_.update(t);
    return ran;
}

bool Runtime::needsBeat() const {
    return tweens_.active() || stage_->needsBeat();
}

void Runtime::skipMissedBeats() {
    nextFrameMs_ = std::max(nextFrameMs_, now());
}

bool Runtime::idle() const {
    std::lock_guard lock(poster_.queue_->mutex);
    return poster_.queue_->tasks.empty() && workers_->pending() == 0;
}

}  // namespace rt
