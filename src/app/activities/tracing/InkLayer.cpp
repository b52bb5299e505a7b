/*
 * Keeps pen lines as point lists and paints them again from those lists on each draw. A line is
 * opened with addLine and grown through addPoint, which reaches the last line only. Changes that
 * affect the picture call changed().
 */
#include "app/activities/tracing/InkLayer.h"

#include <cmath>

#include "runtime/render/Renderer.h"

namespace {

// The corner radius is half the side, which turns the square into a disc centred on p.
void dab(rt::Renderer& renderer, const rt::DrawState& state, rt::Point p, double width, rt::Color color) {
    renderer.fillRect(state.matrix, {p.x - width / 2, p.y - width / 2, width, width}, color, state.alpha,
                      width / 2);
}

}  // namespace

// No changed() here: draw skips a line without points, and addPoint reports the first one.
std::size_t InkLayer::addLine(double width, rt::Color color, double dotSpacing) {
    lines_.push_back({{}, width, color, dotSpacing});
    return lines_.size() - 1;
}

void InkLayer::addLine(Line line) {
    lines_.push_back(std::move(line));
    changed();
}

void InkLayer::addPoint(rt::Point p) {
    if (lines_.empty()) return;
    Line& line = lines_.back();
    if (!line.points.empty()) {
        const rt::Point last = line.points.back();
        // With width 16, a point under 2 units from the last kept one is dropped; slow movement
        // still adds up, since dropped points do not move that reference.
        if (std::hypot(p.x - last.x, p.y - last.y) < line.width / 8) return;
    }
    line.points.push_back(p);
    changed();
}

void InkLayer::clear() {
    if (lines_.empty()) return;
    lines_.clear();
    changed();
}

rt::Rect InkLayer::contentBounds() const {
    rt::Rect bounds;
    for (const Line& line : lines_)
        for (const rt::Point& p : line.points)
            bounds = bounds.united({p.x - line.width / 2, p.y - line.width / 2, line.width, line.width});
    return bounds;
}

void InkLayer::draw(rt::Renderer& renderer, const rt::DrawState& state) const {
    for (const Line& line : lines_) {
        const auto& pts = line.points;
        if (pts.empty()) continue;
        if (line.dotSpacing > 0) {
            // Dots at even spacing along the whole line, whatever its points.
            double carry = 0;
            dab(renderer, state, pts.front(), line.width, line.color);
            for (std::size_t i = 1; i < pts.size(); ++i) {
                const double dx = pts[i].x - pts[i - 1].x, dy = pts[i].y - pts[i - 1].y;
                const double span = std::hypot(dx, dy);
                // carry is the distance since the last dot. With spacing 10 and spans 25 and 10,
                // dots fall at 10 and 20, carry becomes 5, and the next segment's first dot is at
                // 5.
                double at = line.dotSpacing - carry;
                for (; at <= span; at += line.dotSpacing)
                    dab(renderer, state, {pts[i - 1].x + dx * at / span, pts[i - 1].y + dy * at / span},
                        line.width, line.color);
                carry = span - (at - line.dotSpacing);
            }
            continue;
        }
        dab(renderer, state, pts.front(), line.width, line.color);
        for (std::size_t i = 1; i < pts.size(); ++i) {
            const rt::Point a = pts[i - 1], b = pts[i];
            const double span = std::hypot(b.x - a.x, b.y - a.y);
            // Repeated points would divide by zero below.
            if (span <= 0) continue;
            const double c = (b.x - a.x) / span, s = (b.y - a.y) / span;
            const rt::Matrix segment{c, s, -s, c, a.x, a.y};
            renderer.fillRect(state.matrix * segment, {0, -line.width / 2, span, line.width}, line.color,
                              state.alpha, 0);
            // Rounds the line's end and fills the gap between two rectangles meeting at an angle.
            dab(renderer, state, b, line.width, line.color);
        }
    }
}
