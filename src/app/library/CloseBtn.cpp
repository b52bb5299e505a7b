/*
 * Wraps one library drawing in a clip that is tapped as a whole.
 */
#include "app/library/CloseBtn.h"

#include "runtime/display/Drawing.h"

CloseBtn::CloseBtn() {
    addChild(rt::Drawing::fromLibrary("Assets/Library/CloseBtn.svg"));
    setMouseChildren(false);
}
