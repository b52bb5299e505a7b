#pragma once

#include <chrono>

namespace rt {

// Milliseconds since the app started. Real in the SDL backend, virtual in the headless one, where
// only the driver or a test moves it.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double nowMs() const = 0;
};

class RealClock : public Clock {
  public:
    double nowMs() const override {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class VirtualClock : public Clock {
  public:
    double nowMs() const override { return now_; }
    void advanceTo(double ms) {
        if (ms > now_) now_ = ms;
    }
    void advanceBy(double ms) { advanceTo(now_ + ms); }

  private:
    double now_ = 0;
};

}  // namespace rt
