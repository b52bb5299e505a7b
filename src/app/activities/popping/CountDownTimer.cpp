#include "app/activities/popping/CountDownTimer.h"

#include <algorithm>
#include <string>

#include "app/model/Model.h"
#include "runtime/app/Runtime.h"
#include "runtime/display/Drawing.h"
#include "runtime/display/Shape.h"
#include "runtime/display/TextField.h"

namespace {
constexpr rt::Color ink = 0x3d2b1f;
constexpr rt::Color fillColour = 0xf4900c;  // the bar's colour in its artwork
constexpr double fillX = 68, fillY = 44, fillW = 132, fillH = 16;
}  // namespace

CountDownTimer::CountDownTimer() : rt::Clip(progressFrames) {
    addChild(rt::Drawing::fromLibrary("Assets/Library/CountDownTimer_plate.svg"));
    fill_ = std::make_shared<rt::Shape>();
    fill_->setX(fillX);
    fill_->setY(fillY);
    addChild(fill_);
    timeTxt = std::make_shared<rt::TextField>();
    timeTxt->setName("timeTxt");
    timeTxt->setFont("CeesHand");
    timeTxt->setSize(26);
    timeTxt->setBold(true);
    timeTxt->setColor(ink);
    timeTxt->setAlign(rt::TextField::Align::center);
    timeTxt->setX(66);
    timeTxt->setY(6);
    timeTxt->setWidth(138);
    timeTxt->setHeight(36);
    addChild(timeTxt);
    setMouseChildren(false);
    gotoAndStop(1);
    // Runs for the clip's life; a tick does nothing while the clock is stopped.
    ticker_ = rt::Runtime::get().timers().setInterval(lifetime(), tickMs, guard([this] { tick(); }));
}

CountDownTimer::~CountDownTimer() {
    if (rt::Runtime::exists()) rt::Runtime::get().timers().clear(ticker_);
}

void CountDownTimer::startTimer(int seconds) {
    fullTime = seconds;
    runTime = 0;
    isRunning = true;
    showSeconds(seconds);
    gotoAndStop(1);
}

void CountDownTimer::showSeconds(long long seconds) {
    Model::showText(*timeTxt, Model::digits(seconds) + " " + Model::uiText("Seconds", "Secs"));
}

void CountDownTimer::stopTimer() {
    isRunning = false;
}

long long CountDownTimer::secondsLeft(int full, long long ticks) {
    long long tenthsLeft = static_cast<long long>(full) * 10 - ticks;
    // The integer part, toward zero, as the clock shows it.
    return tenthsLeft / 10;
}

int CountDownTimer::progressFrame(int full, long long ticks) {
    if (full <= 0) return progressFrames;
    // ticks / 10 / full * 100, halves up, in whole numbers so no half is lost to rounding.
    long long frame = (ticks * 20 + full) / (2LL * full);
    return static_cast<int>(std::clamp<long long>(frame, 1, progressFrames));
}

void CountDownTimer::tick() {
    if (!isRunning) return;
    ++runTime;
    showSeconds(secondsLeft(fullTime, runTime));
    gotoAndStop(progressFrame(fullTime, runTime));
    // ">=" rather than equality: a clock started with no time left still ends.
    if (runTime / 10 >= fullTime) {
        stopTimer();
        dispatchEvent(OVER);
    }
}

void CountDownTimer::showFrame(int frame) {
    double w = fillW * frame / progressFrames;
    fill_->clear();
    fill_->fillRect({0, 0, w, fillH}, fillColour, 1, std::min(fillH / 2, w / 2));
    if (w > 8) fill_->fillRect({4, 3, w - 8, 4}, 0xffffff, 0.4, 2);
}
