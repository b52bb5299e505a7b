/*
 * Drives a countdown clock through simulated time and checks its text, its frame, its tick count
 * and its OVER event. A Clock puts the timer on the runtime's stage and starts it, and runTo then
 * advances the runtime tick by tick until the wanted count is reached or the clock stops. Time
 * moves only when a test advances it, so the expected values are exact.
 */
#include <gtest/gtest.h>

#include "app/activities/popping/CountDownTimer.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"
#include "support/TestRuntime.h"

namespace {

// A clock on the stage, started with `seconds`, counting the "OVER"s it dispatches.
struct Clock {
    explicit Clock(TestRuntime& t, int seconds) : clock(std::make_shared<CountDownTimer>()) {
        t.stage().addChild(clock);
        // The listener captures this, so a Clock must stay at its address for as long as its timer
        // can dispatch.
        clock->addEventListener(CountDownTimer::OVER, [this](rt::Event&) { ++overs; });
        clock->startTimer(seconds);
    }
    std::shared_ptr<CountDownTimer> clock;
    int overs = 0;
};

// Runs the clock to `ticks` ticks of 100 ms.
void runTo(TestRuntime& t, const Clock& c, long long ticks) {
    while (c.clock->runTime < ticks && c.clock->isRunning) t.advance(CountDownTimer::tickMs);
}

// Seconds left drop at the start of each second: with 60 s, ticks 1 to 10 show 59 and tick 11
// shows 58. The frame is the rounded percentage: tick 15 of 600 is 2.5 per cent, so frame 3, while
// tick 1 rounds to 0 and is raised to 1.
TEST(CountDownTimer, ShowsSecondsLeftAndTheShareUsedTickByTick) {
    struct Case {
        int total;
        long long tick;
        const char* text;
        int frame;  // per cent used, halves up, at least 1
    };
    const Case cases[] = {
        {60, 1, "59 Secs", 1},    {60, 9, "59 Secs", 2},  {60, 10, "59 Secs", 2},   {60, 11, "58 Secs", 2},
        {60, 15, "58 Secs", 3},   {60, 20, "58 Secs", 3}, {60, 300, "30 Secs", 50}, {60, 591, "0 Secs", 99},
        {60, 599, "0 Secs", 100}, {4, 1, "3 Secs", 3},    {4, 3, "3 Secs", 8},      {4, 10, "3 Secs", 25},
        {4, 11, "2 Secs", 28},    {4, 39, "0 Secs", 98},  {7, 1, "6 Secs", 1},      {7, 7, "6 Secs", 10},
    };
    for (int total : {60, 4, 7}) {
        TestRuntime t;
        Clock c(t, total);
        EXPECT_EQ(c.clock->timeTxt->text(), std::to_string(total) + " Secs");
        EXPECT_EQ(c.clock->currentFrame(), 1);
        // runTo can only go forward, so the rows of one total have to stand in rising tick order.
        for (const Case& k : cases) {
            if (k.total != total) continue;
            runTo(t, c, k.tick);
            ASSERT_EQ(c.clock->runTime, k.tick) << total;
            EXPECT_EQ(c.clock->timeTxt->text(), k.text) << total << " s, tick " << k.tick;
            EXPECT_EQ(c.clock->currentFrame(), k.frame) << total << " s, tick " << k.tick;
            EXPECT_EQ(c.overs, 0) << total << " s, tick " << k.tick;
        }
    }
}

TEST(CountDownTimer, OverComesOnceAtTheTotalAndTheClockStopsThere) {
    TestRuntime t;
    Clock c(t, 3);
    // One tick short of the end: 3 s are 30 ticks of 100 ms.
    runTo(t, c, 29);
    EXPECT_EQ(c.overs, 0);
    t.advance(CountDownTimer::tickMs);
    EXPECT_EQ(c.clock->runTime, 30);
    EXPECT_EQ(c.overs, 1);
    EXPECT_FALSE(c.clock->isRunning);
    EXPECT_EQ(c.clock->timeTxt->text(), "0 Secs");
    EXPECT_EQ(c.clock->currentFrame(), 100);
    t.advance(2000);
    EXPECT_EQ(c.overs, 1);
    EXPECT_EQ(c.clock->runTime, 30);
}

TEST(CountDownTimer, AStoppedClockKeepsItsDisplayAndAStartCountsAfresh) {
    TestRuntime t;
    Clock c(t, 10);
    runTo(t, c, 25);
    c.clock->stopTimer();
    t.advance(3000);
    EXPECT_EQ(c.clock->runTime, 25);
    // 25 of 100 ticks are used; the third second has begun, so 10 - 3 = 7 is shown, and the frame
    // is 25.
    EXPECT_EQ(c.clock->timeTxt->text(), "7 Secs");
    EXPECT_EQ(c.clock->currentFrame(), 25);

    c.clock->startTimer(2);
    EXPECT_EQ(c.clock->currentFrame(), 1);
    // The count begins at zero again, so the 2 s end at tick 20 and not 20 ticks after the old 25.
    runTo(t, c, 20);
    EXPECT_EQ(c.overs, 1);
    EXPECT_EQ(c.clock->runTime, 20);
}

}  // namespace
