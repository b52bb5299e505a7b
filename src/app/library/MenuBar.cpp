#include "app/library/MenuBar.h"

#include "app/library/RatingIcons.h"
#include "runtime/display/Drawing.h"

MenuBar::MenuBar() {
    addChild(rt::Drawing::fromLibrary("Assets/Library/MenuBar_bar.svg"));
    ratingIcons = std::make_shared<RatingIcons>();
    ratingIcons->setName("ratingIcons");
    ratingIcons->setX(170);
    ratingIcons->setY(12);
    addChild(ratingIcons);
}
