/*
 * Exercises timers, tweens, clips and the runtime's beat on virtual time, so the results do not
 * depend on the machine's speed. The timer and tween tests set a VirtualClock and then run the due
 * work by hand with runDue or update. The clip test steps frames with advance(). The last two
 * tests drive a whole TestRuntime, whose advance() takes milliseconds and lets timers, tweens and
 * clips work together.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Clip.h"
#include "runtime/display/Shape.h"
#include "runtime/time/Clock.h"
#include "runtime/time/Timers.h"
#include "runtime/time/Tweens.h"
#include "support/TestRuntime.h"

using namespace rt;

TEST(Timers, FireInDueOrderOnTheVirtualClock) {
    VirtualClock clock;
    Timers timers(clock);
    auto owner = std::make_shared<int>();
    std::vector<std::string> fired;
    // The latest timer is registered first, so the expected order can come only from due times,
    // not from registration.
    timers.setTimeout(owner, 300, [&] { fired.push_back("300"); });
    timers.setTimeout(owner, 100, [&] { fired.push_back("100a"); });
    timers.setTimeout(owner, 100, [&] { fired.push_back("100b"); });
    TimerId tick = timers.setInterval(owner, 100, [&] { fired.push_back("tick"); });
    TimerId cancelled = timers.setTimeout(owner, 50, [&] { fired.push_back("never"); });
    timers.clear(cancelled);
    // At 250 the two timeouts and the first tick, all due at 100, run in the order they were
    // registered; the second tick follows at 200. The timeout at 300 has to wait.
    clock.advanceTo(250);
    timers.runDue(clock.nowMs());
    EXPECT_EQ(fired, (std::vector<std::string>{"100a", "100b", "tick", "tick"}));
    timers.clear(tick);
    // With the interval cleared before the jump, the timeout at 300 is the last to fire and
    // nothing is left over.
    clock.advanceTo(1000);
    timers.runDue(clock.nowMs());
    EXPECT_EQ(fired.back(), "300");
    EXPECT_TRUE(timers.empty());
}

TEST(Timers, TimerStartedInACallbackCountsFromItsDueTime) {
    VirtualClock clock;
    Timers timers(clock);
    auto owner = std::make_shared<int>();
    double secondAt = -1;
    // The outer timer is due at 100 but runs at 150. Counted from its due time, the inner one
    // falls at 200; counted from the clock it would fall at 250 and the last check would fail. The
    // value stored is a constant that only marks that the inner callback ran.
    timers.setTimeout(owner, 100, [&] { timers.setTimeout(owner, 100, [&] { secondAt = 200; }); });
    clock.advanceTo(150);
    timers.runDue(150);
    EXPECT_EQ(secondAt, -1);
    clock.advanceTo(200);
    timers.runDue(200);
    EXPECT_EQ(secondAt, 200);
}

TEST(Timers, OwnerGoneMeansTheCallbackNeverRuns) {
    VirtualClock clock;
    Timers timers(clock);
    int calls = 0;
    {
        // The owner dies with this block, before either timer is due. Running the timers must then
        // drop both, the repeating one included, or empty() would stay false.
        auto owner = std::make_shared<int>();
        timers.setTimeout(owner, 10, [&] { ++calls; });
        timers.setInterval(owner, 10, [&] { ++calls; });
    }
    clock.advanceTo(100);
    timers.runDue(100);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(timers.empty());
}

TEST(Tweens, EndValuesCallbackAndEasing) {
    VirtualClock clock;
    Tweens tweens(clock);
    auto obj = std::make_shared<Shape>();
    obj->setX(0);
    obj->setAlpha(1);
    int done = 0;
    // Half way through, the quadratic ease-out gives 1 - 0.5 * 0.5 = 0.75, hence x = 75 on the way
    // from 0 to 100.
    tweens.to(obj, 1.0, {.x = 100, .alpha = 0}, Ease::standard, [&] { ++done; });
    clock.advanceTo(500);
    tweens.update(500);
    EXPECT_DOUBLE_EQ(obj->x(), 75);  // quadratic ease-out at half time
    clock.advanceTo(1000);
    tweens.update(1000);
    EXPECT_DOUBLE_EQ(obj->x(), 100);
    EXPECT_DOUBLE_EQ(obj->alpha(), 0);
    EXPECT_EQ(done, 1);
    // An update after the end must not call the callback a second time.
    tweens.update(2000);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(tweens.active());
}

TEST(Tweens, ElasticOvershootsAndSettles) {
    double peak = 0;
    // Steps of one hundredth are fine enough to meet the overshoot above 1, while both ends have
    // to be exact so that a tween lands on its target.
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, Tweens::apply(Ease::elasticOut, i / 100.0));
    EXPECT_GT(peak, 1.0);
    EXPECT_DOUBLE_EQ(Tweens::apply(Ease::elasticOut, 1), 1);
    EXPECT_DOUBLE_EQ(Tweens::apply(Ease::elasticOut, 0), 0);
}

TEST(Tweens, DelayNewerTweenTakesOverAndDeadObjects) {
    VirtualClock clock;
    Tweens tweens(clock);
    auto obj = std::make_shared<Shape>();
    int firstDone = 0, secondDone = 0;
    tweens.to(obj, 1.0, {.x = 100}, Ease::linear, [&] { ++firstDone; });
    // The delay of 0.5 s makes this tween run from 500 to 1500. Until then the first one still
    // moves x, which gives 50 at 500.
    tweens.to(
        obj, 1.0, {.x = -100}, Ease::linear, [&] { ++secondDone; }, 0.5);
    clock.advanceTo(500);
    tweens.update(500);
    EXPECT_DOUBLE_EQ(obj->x(), 50);
    clock.advanceTo(1500);
    tweens.update(1500);
    EXPECT_DOUBLE_EQ(obj->x(), -100);
    EXPECT_EQ(firstDone, 0);  // its only property was taken over
    EXPECT_EQ(secondDone, 1);

    int orphan = 0;
    tweens.to(obj, 1.0, {.y = 10}, Ease::linear, [&] { ++orphan; });
    // The tween would end at 2500, so the update at 3000 is past it. With its object gone it is
    // dropped without its callback.
    obj.reset();
    clock.advanceTo(3000);
    tweens.update(3000);
    EXPECT_EQ(orphan, 0);
    EXPECT_FALSE(tweens.active());
}

namespace {
// A clip of four frames that records each frame it is told to show, so the test can tell a frame
// shown again from one merely kept.
class CountingClip : public Clip {
  public:
    CountingClip() : Clip(4) {}
    std::vector<int> shown;

  protected:
    void showFrame(int frame) override { shown.push_back(frame); }
};
}  // namespace

TEST(Clips, FramesScriptsLabelsAndGotoFromInsideAScript) {
    auto clip = std::make_shared<CountingClip>();
    clip->setLabel(2, "middle");
    std::vector<std::string> log;
    clip->addFrameScript(2, [&] { log.push_back("script2"); });
    // The jump happens while frame 3's script is still running. Frame 1 is shown again and its
    // script runs again, which accounts for the second "script1" in the log.
    clip->addFrameScript(3, [&] {
        log.push_back("script3");
        clip->gotoAndStop(1);
    });
    clip->addFrameScript(1, [&] { log.push_back("script1"); });

    clip->advance();  // first beat shows frame 1
    clip->advance();
    clip->advance();  // frame 3's script jumps back to 1 and stops
    clip->advance();
    EXPECT_EQ(clip->shown, (std::vector<int>{1, 2, 3, 1}));
    EXPECT_EQ(log, (std::vector<std::string>{"script1", "script2", "script3", "script1"}));
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(clip->currentFrame(), 1);

    clip->gotoAndStop("middle");
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_EQ(clip->currentLabel(), "middle");
    clip->gotoAndStop(3);  // its script sends the clip back to frame 1
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(clip->currentLabel(), "");
    // An unknown label leaves the clip where it is, whereas a number past the end, such as 99 of
    // 4, goes to the last frame.
    clip->gotoAndStop("missing");
    EXPECT_EQ(clip->currentFrame(), 1);
    clip->gotoAndStop(99);
    EXPECT_EQ(clip->currentFrame(), 4);
    clip->play();
    clip->advance();
    EXPECT_EQ(clip->currentFrame(), 1);  // wraps
}

TEST(Timers, AfterAStallARepeatingTimerRunsOnceAndGoesOnFromNow) {
    TestRuntime t;
    auto owner = std::make_shared<int>();
    int ticks = 0, shots = 0;
    t.runtime().timers().setInterval(owner, 100, [&] { ++ticks; });
    t.runtime().timers().setTimeout(owner, 250, [&] { ++shots; });
    // The interval fires at 100, 200 and so on up to 1000, ten times; the single shot at 250 falls
    // inside the same stretch.
    t.advance(1000);
    EXPECT_EQ(ticks, 10) << "no stall: every period runs";

    // The process sleeps for a minute: one pump sees the whole gap.
    t.backend().virtualClock().advanceTo(t.now() + 60000);
    // The gap covers 600 periods, yet the interval fires once. Its next run is due 100 ms after
    // this pump, so 99 ms are not enough and 2 more are.
    t.runtime().pump();
    EXPECT_EQ(ticks, 11);
    EXPECT_EQ(shots, 1);
    t.advance(99);
    EXPECT_EQ(ticks, 11);
    t.advance(2);
    EXPECT_EQ(ticks, 12) << "the next period counts from the end of the stall";
}

// The window's loop sleeps through beats that cannot change anything; these are the cases that
// must keep it beating.
TEST(Beats, NeededOnlyWhileSomethingCanChange) {
    TestRuntime t;
    auto still = std::make_shared<Clip>(1);
    t.runtime().stage().addChild(still);
    EXPECT_TRUE(t.runtime().needsBeat()) << "a new clip has its first frame to come";
    // Time has to pass before each check that no beat is needed, because a fresh change by itself
    // asks for another beat.
    t.advance(100);
    EXPECT_FALSE(t.runtime().needsBeat()) << "a one-frame clip, shown";

    auto playing = std::make_shared<Clip>(4);
    t.runtime().stage().addChild(playing);
    t.advance(100);
    EXPECT_TRUE(t.runtime().needsBeat()) << "a clip that plays its frames";
    playing->stop();
    t.advance(100);
    EXPECT_FALSE(t.runtime().needsBeat());

    TweenTo to;
    to.x = 50;
    // The tween lasts 200 ms, so the 300 ms that follow cover it and leave the runtime idle again.
    t.runtime().tweens().to(still, 0.2, to);
    EXPECT_TRUE(t.runtime().needsBeat()) << "a tween";
    t.advance(300);
    EXPECT_FALSE(t.runtime().needsBeat());

    rt::ListenerId frames = still->addEventListener(Event::ENTER_FRAME, [](Event&) {});
    EXPECT_TRUE(t.runtime().needsBeat()) << "a frame listener";
    still->removeEventListener(frames);
    t.advance(100);
    EXPECT_FALSE(t.runtime().needsBeat());

    still->setX(10);
    EXPECT_TRUE(t.runtime().needsBeat()) << "a change since the last beat may have added work";
}
