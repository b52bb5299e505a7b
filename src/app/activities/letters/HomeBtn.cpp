/*
 * Holds one library drawing, left at the clip's own origin.
 */
#include "app/activities/letters/HomeBtn.h"

#include "runtime/display/Drawing.h"

HomeBtn::HomeBtn() {
    addChild(rt::Drawing::fromLibrary("Assets/Library/HomeBtn.svg"));
}
