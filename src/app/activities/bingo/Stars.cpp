#include "app/activities/bingo/Stars.h"

#include "runtime/display/Drawing.h"

namespace {
constexpr double pitch = 34;
}

Stars::Stars() : rt::Clip(most) {
    for (int k = 0; k < most; ++k) {
        stars_[k] = addChild(rt::Drawing::fromLibrary("Assets/Library/Stars_star.svg"));
        stars_[k]->setX(pitch * k);
    }
    setMouseChildren(false);
    setMouseEnabled(false);
    gotoAndStop(1);
}

// Hidden stars would still count in the clip's width, which the screen centres by: a frame holds
// only the stars it shows.
void Stars::showFrame(int frame) {
    for (int k = 0; k < most; ++k) {
        const bool shown = k < frame;
        if (shown && !stars_[k]->parent()) addChild(stars_[k]);
        if (!shown && stars_[k]->parent()) removeChild(stars_[k].get());
    }
}
