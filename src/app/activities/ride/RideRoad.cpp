/*
 * Turns frame numbers into a drive: scripts on four frames stop, report or loop the clip, while
 * showFrame shifts the lane markings.
 */
#include "app/activities/ride/RideRoad.h"

#include "runtime/display/Drawing.h"

RideRoad::RideRoad() : rt::Clip(totalFrameCount) {
    addChild(rt::Drawing::fromLibrary("Assets/Library/RideView_road.svg"));
    markings_ = addChild(rt::Drawing::fromLibrary("Assets/Library/RideView_road_markings.svg"));
    markings_->setY(104);
    addFrameScript(1, [this] { stop(); });
    addFrameScript(stoppedFrame, [this] { dispatchEvent(STOPPED); });
    addFrameScript(standFrame, [this] { stop(); });
    addFrameScript(totalFrameCount, [this] { gotoAndPlay(2); });
    setMouseChildren(false);
    gotoAndStop(1);
}

// The offset stays between -100 and -4: frame 8 gives -4, and frame 9 wraps to -92.
void RideRoad::showFrame(int frame) {
    // The truck faces left, so the road moves right under it.
    markings_->setX(-100 + (12 * frame) % 100);
}
