/*
 * Places one library drawing up and left of the clip's origin.
 */
#include "app/activities/letters/Arrow.h"

#include "runtime/display/Drawing.h"

Arrow::Arrow() {
    auto art = addChild(rt::Drawing::fromLibrary("Assets/Library/Arrow.svg"));
    art->setX(-36);
    art->setY(-28);
}
