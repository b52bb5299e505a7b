/*
 * Declares a display object made of rectangle fills, added one at a time and removed together,
 * from which both its bounds and its drawing are derived.
 */
#pragma once

#include <vector>

#include "runtime/display/DisplayObject.h"

namespace rt {

// Filled rectangles (and rounded ones), in local coordinates.
class Shape : public DisplayObject {
  public:
    struct Fill {
        Rect rect;
        Color color;
        double alpha = 1;
        double cornerRadius = 0;
    };

    void fillRect(Rect rect, Color color, double alpha = 1, double cornerRadius = 0);
    void clear();
    const std::vector<Fill>& fills() const { return fills_; }

    Rect contentBounds() const override;
    void draw(Renderer& renderer, const DrawState& state) const override;

  private:
    // Drawn in the order added, so later fills cover earlier ones.
    std::vector<Fill> fills_;
};

}  // namespace rt
