/*
 * Shows one picture and keeps the mouse off it, so that the button itself takes the click.
 */
#include "app/shell/Info.h"

#include "runtime/display/Drawing.h"

Info::Info() {
    addChild(rt::Drawing::fromLibrary("Assets/Library/Info.svg"));
    setMouseChildren(false);
}
