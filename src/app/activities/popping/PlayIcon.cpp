/*
 * Pulses the start button by scaling the whole clip about its centre, with frame scripts that hold
 * frame 1 and loop the rest.
 */
#include "app/activities/popping/PlayIcon.h"

#include "runtime/display/Drawing.h"

namespace {
constexpr double peak = 1.12;
constexpr int halfBeat = 15;  // frames up, then as many down
}  // namespace

PlayIcon::PlayIcon() : rt::Clip(lastFrame) {
    face_ = addChild(rt::Drawing::fromLibrary("Assets/Library/PopView_playIcon.svg"));
    face_->setX(-90);
    face_->setY(-90);
    addFrameScript(1, [this] { stop(); });
    addFrameScript(lastFrame, [this] { gotoAndPlay(2); });
    setMouseChildren(false);
    gotoAndStop(1);
}

void PlayIcon::showFrame(int frame) {
    double scale = 1;
    if (frame >= 2) {
        // Step 15 (frame 16) gives the peak of 1.12 and step 30 (frame 31) is back at 1, so the
        // jump to frame 2 does not show.
        int step = frame - 1;  // 1 .. 30
        double t = step <= halfBeat ? static_cast<double>(step) / halfBeat
                                    : static_cast<double>(2 * halfBeat - step) / halfBeat;
        scale = 1 + (peak - 1) * t;
    }
    setScaleX(scale);
    setScaleY(scale);
}
