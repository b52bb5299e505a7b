/*
 * Builds the button from two centred drawings and scales both by the current frame, so the face
 * and the arrow pulse as one.
 */
#include "app/activities/ride/RidePlayBtn.h"

#include <cmath>
#include <numbers>

#include "runtime/display/Drawing.h"

namespace {
// Art drawn from its top-left, held so that the holder's origin is the art's centre.
std::shared_ptr<rt::Container> centred(const char* path) {
    auto holder = std::make_shared<rt::Container>();
    auto art = holder->addChild(rt::Drawing::fromLibrary(path));
    art->setX(-90);
    art->setY(-90);
    return holder;
}
}  // namespace

RidePlayBtn::RidePlayBtn() : rt::Clip(frames) {
    face_ = centred("Assets/Library/RideView_playBtn.svg");
    addChild(face_);
    arrow = centred("Assets/Library/RideView_playBtn_arrow.svg");
    arrow->setName("arrow");
    addChild(arrow);
    setMouseChildren(false);
    gotoAndStop(1);
}

void RidePlayBtn::showFrame(int frame) {
    // Half a sine wave per loop: frame 1 gives 1, frame 16 gives 1.1 and frame 30 about 1.01, so
    // the jump back to frame 1 barely shows.
    double scale = 1 + 0.1 * std::sin(std::numbers::pi * (frame - 1) / frames);
    for (auto* part : {face_.get(), arrow.get()}) {
        part->setScaleX(scale);
        part->setScaleY(scale);
    }
}
