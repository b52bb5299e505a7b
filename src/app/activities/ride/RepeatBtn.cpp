/*
 * Shows one SVG drawing and takes presses as a single target.
 */
#include "app/activities/ride/RepeatBtn.h"

#include "runtime/display/Drawing.h"

RepeatBtn::RepeatBtn() {
    addChild(rt::Drawing::fromLibrary("Assets/Library/RepeatBtn.svg"));
    setMouseChildren(false);
}
