#pragma once

#include <memory>

#include "runtime/display/Clip.h"
#include "runtime/time/Timers.h"

namespace rt {
class Shape;
class TextField;
}  // namespace rt

// The popping game's clock: a plate with the seconds left in `timeTxt` and a bar whose frame k
// (1 to 100) shows k per cent of the time used. It counts ticks of 100 ms, not the clock, so a late
// tick lengthens the game; when the time is used up it stops and dispatches "OVER" once.
class CountDownTimer : public rt::Clip {
  public:
    static constexpr const char* OVER = "OVER";
    static constexpr int progressFrames = 100;
    static constexpr double tickMs = 100;

    CountDownTimer();
    ~CountDownTimer() override;

    void startTimer(int seconds);
    // Stops counting; the display keeps what it shows.
    void stopTimer();

    // What a clock of `fullTime` seconds shows after `runTime` ticks: the seconds left, and the
    // progress frame (per cent used, halves rounded up, at least 1).
    static long long secondsLeft(int fullTime, long long runTime);
    static int progressFrame(int fullTime, long long runTime);

    int fullTime = 0;
    long long runTime = 0;
    bool isRunning = false;
    std::shared_ptr<rt::TextField> timeTxt;

  protected:
    void showFrame(int frame) override;

  private:
    void tick();
    void showSeconds(long long seconds);

    std::shared_ptr<rt::Shape> fill_;
    rt::TimerId ticker_ = 0;
};
