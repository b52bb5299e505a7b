/*
 * Keeps the pending timers in an unsorted list and fires them one by one, searching for the
 * earliest each time. While a callback runs, the current time used for scheduling is the due time
 * of its timer, not the clock.
 */
#include "runtime/time/Timers.h"

#include <algorithm>

namespace rt {

TimerId Timers::setTimeout(std::weak_ptr<void> owner, double ms, std::function<void()> fn) {
    TimerId id = nextId_++;
    timers_.push_back({id, now() + std::max(0.0, ms), 0, std::move(owner),
                       std::make_shared<std::function<void()>>(std::move(fn))});
    return id;
}

TimerId Timers::setInterval(std::weak_ptr<void> owner, double ms, std::function<void()> fn) {
    TimerId id = nextId_++;
    // A period of 0 marks a one-shot timer, and without an advance runDue() would never get past a
    // repeating one.
    double period = std::max(1.0, ms);
    timers_.push_back({id, now() + period, period, std::move(owner),
                       std::make_shared<std::function<void()>>(std::move(fn))});
    return id;
}

void Timers::clear(TimerId id) {
    std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

std::optional<double> Timers::nextDue() const {
    std::optional<double> best;
    for (const Timer& t : timers_)
        if (!best || t.due < *best) best = t.due;
    return best;
}

void Timers::resumeAfterStall(double nowMs) {
    for (Timer& t : timers_)
        if (t.period > 0 && t.due < nowMs) t.due = nowMs;
}

void Timers::runDue(double nowMs) {
    for (;;) {
        // Repeated on each pass because a callback may release the owner of another timer.
        std::erase_if(timers_, [](const Timer& t) { return t.owner.expired(); });
        auto next = std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
            return a.due < b.due || (a.due == b.due && a.id < b.id);
        });
        if (next == timers_.end() || next->due > nowMs) break;
        // Time seen by callbacks is the timer's own due time, so timers they start are placed
        // relative to when this one should have fired.
        runNow_ = next->due;
        running_ = true;
        // The callback may add or clear timers, which can invalidate `next`, so the function and
        // owner are held here and the entry is updated first. An interval due at 100 with period
        // 50 runs at 100, 150 and 200 under runDue(210), leaving 250.
        auto fn = next->fn;
        auto keep = next->owner.lock();
        if (next->period > 0) {
            next->due += next->period;
        } else {
            timers_.erase(next);
        }
        (*fn)();
        running_ = false;
    }
}

}  // namespace rt
