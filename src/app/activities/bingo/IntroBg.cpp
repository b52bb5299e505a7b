/*
 * Wraps one library drawing as a clip.
 */
#include "app/activities/bingo/IntroBg.h"

#include "runtime/display/Drawing.h"

IntroBg::IntroBg() {
    addChild(rt::Drawing::fromLibrary("Assets/Library/IntroBg.svg"));
    // Presses land on the clip, never the drawing.
    setMouseChildren(false);
}
