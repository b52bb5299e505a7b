/*
 * Wraps one library drawing in a clip that handles the mouse as a whole.
 */
#include "app/library/AppLogo.h"

#include "runtime/display/Drawing.h"

AppLogo::AppLogo() {
    addChild(rt::Drawing::fromLibrary("Assets/Library/AppLogo.svg"));
    setMouseChildren(false);
}
