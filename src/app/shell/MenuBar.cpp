#include "app/shell/MenuBar.h"

#include "app/shell/RatingIcons.h"
#include "runtime/display/Drawing.h"

MenuBar::MenuBar() {
    // The grass is decoration and never takes a tap: while the info panel is open the bar lies
    // above it, and what lies under the grass stays reachable.
    addChild(rt::Drawing::fromLibrary("Assets/Library/MenuBar_bar.svg"))->setMouseEnabled(false);
    ratingIcons = std::make_shared<RatingIcons>();
    ratingIcons->setName("ratingIcons");
    ratingIcons->setX(170);
    ratingIcons->setY(12);
    addChild(ratingIcons);
}
