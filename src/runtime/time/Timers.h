#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/time/Clock.h"

namespace rt {

using TimerId = std::uint64_t;

// One-shot and repeating timers on the app thread. Each timer holds its owner's lifetime token
// weakly; a timer whose owner is gone is dropped without running.
class Timers {
  public:
    explicit Timers(const Clock& clock) : clock_(clock) {}

    TimerId setTimeout(std::weak_ptr<void> owner, double ms, std::function<void()> fn);
    TimerId setInterval(std::weak_ptr<void> owner, double ms, std::function<void()> fn);
    void clear(TimerId id);

    // Runs every timer due at or before `nowMs`, earliest first (ties in creation order). A
    // repeating timer that fell behind runs once per missed period.
    void runDue(double nowMs);
    // After a stall: each repeating timer that is overdue runs once at `nowMs` and goes on from
    // there, instead of replaying every missed period in one burst.
    void resumeAfterStall(double nowMs);
    std::optional<double> nextDue() const;
    bool empty() const { return timers_.empty(); }

  private:
    struct Timer {
        TimerId id;
        double due;
        double period;  // 0 for one-shot
        std::weak_ptr<void> owner;
        std::shared_ptr<std::function<void()>> fn;
    };
    std::vector<Timer> timers_;
    double now() const { return running_ ? runNow_ : clock_.nowMs(); }

    const Clock& clock_;
    TimerId nextId_ = 1;
    bool running_ = false;
    double runNow_ = 0;
};

}  // namespace rt
