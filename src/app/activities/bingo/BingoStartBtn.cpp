/*
 * Builds the button's face with its centre at its own origin and runs a frame loop in which
 * showFrame sets the face's scale.
 */
#include "app/activities/bingo/BingoStartBtn.h"

#include "runtime/display/Drawing.h"

namespace {
constexpr double w = 240, h = 96;
constexpr int pulseFrames = 14;
constexpr double grow = 0.1;
}  // namespace

BingoStartBtn::BingoStartBtn() : rt::Clip(lastFrame) {
    face_ = std::make_shared<rt::Container>();
    auto art = face_->addChild(rt::Drawing::fromLibrary("Assets/Library/BingoStartBtn.svg"));
    art->setX(-w / 2);
    art->setY(-h / 2);
    face_->setX(w / 2);
    face_->setY(h / 2);
    addChild(face_);
    setMouseChildren(false);
    addFrameScript(1, [this] { stop(); });
    addFrameScript(lastFrame, [this] { gotoAndPlay(2); });
    gotoAndStop(1);
}

// A triangle wave of 14 frames: frame 2 gives 1, frame 9 gives 1.1, frame 16 gives 1 again. Frame
// 30 also gives 1, so the jump back to frame 2 does not show.
double BingoStartBtn::pulseScale(int frame) {
    if (frame <= 1) return 1;
    const int step = (frame - 2) % pulseFrames;
    const int half = pulseFrames / 2;
    const int up = step <= half ? step : pulseFrames - step;
    return 1 + grow * static_cast<double>(up) / half;
}

void BingoStartBtn::showFrame(int frame) {
    const double s = pulseScale(frame);
    face_->setScaleX(s);
    face_->setScaleY(s);
}
