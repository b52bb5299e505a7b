/*
 * Lays out three icons in a row and scales them by frame, so that each pops in three frames after
 * the one before.
 */
#include "app/shell/RatingIcons.h"

#include "app/shell/RatingIcon.h"

namespace {
constexpr double spacing = 96;
// Each icon grows past its size and settles, over six frames.
constexpr double popIn[6] = {0, 0.45, 0.9, 1.15, 1.06, 1};
}  // namespace

RatingIcons::RatingIcons() : rt::Clip(lastFrame) {
    for (int i = 0; i < 3; ++i) {
        icons_[i] = std::make_shared<RatingIcon>();
        icons_[i]->setName("icon_" + std::to_string(i + 1));
        // The icons' origins are their centres, hence the added half size: x is 33, 129 and 225.
        icons_[i]->setX(spacing * i + RatingIcon::size / 2);
        icons_[i]->setY(RatingIcon::size / 2);
        addChild(icons_[i]);
    }
    addFrameScript(1, [this] { stop(); });
    addFrameScript(lastFrame, [this] { stop(); });
    gotoAndStop(1);
}

double RatingIcons::iconScale(int icon, int frame) {
    if (frame <= 1) return 0;
    // Icon 1 starts on frame 5, so frame 8 is step 3, scale 1.15. Icon 2 starts on frame 8 and
    // settles at step 5, which is frame 13, the last.
    int step = frame - (2 + 3 * icon);
    if (step < 0) return 0;
    if (step >= 6) return 1;
    return popIn[step];
}

void RatingIcons::showFrame(int frame) {
    for (int i = 0; i < 3; ++i) {
        double s = iconScale(i, frame);
        icons_[i]->setScaleX(s);
        icons_[i]->setScaleY(s);
    }
}
