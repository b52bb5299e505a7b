/*
 * Draws the title from one library SVG, closed to the mouse inside.
 */
#include "app/activities/bingo/BingoLogo.h"

#include "runtime/display/Drawing.h"

BingoLogo::BingoLogo() {
    addChild(rt::Drawing::fromLibrary("Assets/Library/BingoLogo.svg"));
    setMouseChildren(false);
}
