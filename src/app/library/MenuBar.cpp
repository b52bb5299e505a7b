#include "app/library/MenuBar.h"

#include "app/library/RatingIcons.h"
#include "runtime/display/Drawing.h"

MenuBar::MenuBar() {
    // The grass is decoration: once the bar has been raised above the menu entries (the info panel
    // does that), taps on it must still reach the lowest entry.
    addChild(rt::Drawing::fromLibrary("Assets/Library/MenuBar_bar.svg"))->setMouseEnabled(false);
    ratingIcons = std::make_shared<RatingIcons>();
    ratingIcons->setName("ratingIcons");
    ratingIcons->setX(170);
    ratingIcons->setY(12);
    addChild(ratingIcons);
}
