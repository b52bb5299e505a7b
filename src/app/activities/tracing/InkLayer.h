#pragma once

#include <vector>

#include "runtime/display/DisplayObject.h"

// Lines drawn with a round pen, in local coordinates: the child's ink, the strokes done and the
// dotted strokes still to come. Each line is drawn from rotated rectangles and round dabs, which
// the renderer fills directly, so ink added during a drag shows in the next frame drawn.
class InkLayer : public rt::DisplayObject {
  public:
    struct Line {
        std::vector<rt::Point> points;
        double width = 1;
        rt::Color color = 0;
        double dotSpacing = 0;  // > 0: dots this far apart instead of a solid line
    };

    // Starts a new line and returns its index.
    std::size_t addLine(double width, rt::Color color, double dotSpacing = 0);
    // Extends the last line; a point nearer than a fraction of the pen's width adds nothing.
    void addPoint(rt::Point p);
    void addLine(Line line);
    void clear();
    const std::vector<Line>& lines() const { return lines_; }

    rt::Rect contentBounds() const override;
    void draw(rt::Renderer& renderer, const rt::DrawState& state) const override;

  private:
    std::vector<Line> lines_;
};
