/*
 * Stores a stroke as points plus a running length for each, and uses that table to turn distances
 * along the stroke into positions and back. parse flattens path text and hands the points to the
 * constructor, the one place where lengths are worked out from points. The searches walk the
 * segments from the start, so their cost grows with the number of points.
 */
#include "app/activities/tracing/StrokePath.h"

#include <charconv>
#include <cmath>

namespace {

// Quadratic curves become this many segments: at the size a letter is shown a segment is a few
// pixels long, far below what a finger can tell.
constexpr int curveSegments = 12;

double distance(rt::Point a, rt::Point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// A cursor over text it does not own. Reads skip blanks and commas first, and a failed number
// leaves the cursor before the text that did not read.
struct Reader {
    std::string_view text;
    std::size_t at = 0;

    void skipBlanks() {
        while (at < text.size() && (text[at] == ' ' || text[at] == ',' || text[at] == '\t' ||
                                    text[at] == '\n' || text[at] == '\r'))
            ++at;
    }
    bool done() {
        skipBlanks();
        return at >= text.size();
    }
    char command() {
        skipBlanks();
        // The zero character at the end makes empty input fail the check for M in parse.
        return at < text.size() ? text[at++] : '\0';
    }
    bool number(double& value) {
        skipBlanks();
        const char* begin = text.data() + at;
        auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
        if (ec != std::errc() || !std::isfinite(value)) return false;
        at += static_cast<std::size_t>(end - begin);
        return true;
    }
    bool point(rt::Point& p) { return number(p.x) && number(p.y); }
};

}  // namespace

StrokePath::StrokePath(std::vector<rt::Point> points) : points_(std::move(points)) {
    lengths_.reserve(points_.size());
    double total = 0;
    // Points (0,0), (3,4), (3,10) give lengths 0, 5, 11. Both vectors must keep the same size, as
    // the searches index them together.
    for (std::size_t i = 0; i < points_.size(); ++i) {
        if (i > 0) total += distance(points_[i - 1], points_[i]);
        lengths_.push_back(total);
    }
}

StrokePath StrokePath::parse(std::string_view data, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return StrokePath();
    };
    Reader in{data};
    std::vector<rt::Point> points;
    if (in.command() != 'M') return fail("does not start with M");
    rt::Point p;
    if (!in.point(p)) return fail("M without a point");
    points.push_back(p);
    while (!in.done()) {
        const char c = in.command();
        if (c == 'L') {
            if (!in.point(p)) return fail("L without a point");
            points.push_back(p);
        } else if (c == 'Q') {
            rt::Point control, to;
            if (!in.point(control) || !in.point(to)) return fail("Q without two points");
            const rt::Point from = points.back();
            // Starts at 1 because the curve's first point is already in the list; i = 12 gives t =
            // 1, the curve's end.
            for (int i = 1; i <= curveSegments; ++i) {
                const double t = double(i) / curveSegments, u = 1 - t;
                points.push_back({u * u * from.x + 2 * u * t * control.x + t * t * to.x,
                                  u * u * from.y + 2 * u * t * control.y + t * t * to.y});
            }
        } else {
            // A second M or a Z also ends up here, which keeps a path to one open subpath.
            return fail(std::string("unknown command '") + c + "'");
        }
    }
    StrokePath path(std::move(points));
    // Several points in one place are refused, while a lone point passes as a dot.
    if (path.points_.size() > 1 && path.length() <= 0) return fail("has no length");
    return path;
}

rt::Point StrokePath::pointAt(double s) const {
    if (points_.empty()) return {};
    if (s <= 0 || points_.size() == 1) return points_.front();
    for (std::size_t i = 1; i < points_.size(); ++i) {
        if (lengths_[i] >= s) {
            const double span = lengths_[i] - lengths_[i - 1];
            // With lengths 0, 5, 11 and s = 8, the second segment is chosen and t is 3/6, halfway
            // between its ends. An s past 11 leaves the loop and gives the last point.
            const double t = span > 0 ? (s - lengths_[i - 1]) / span : 0;
            return {points_[i - 1].x + t * (points_[i].x - points_[i - 1].x),
                    points_[i - 1].y + t * (points_[i].y - points_[i - 1].y)};
        }
    }
    return points_.back();
}

rt::Point StrokePath::directionAt(double s) const {
    for (std::size_t i = 1; i < points_.size(); ++i) {
        const double span = lengths_[i] - lengths_[i - 1];
        // Zero-length segments have no direction and are passed over. At a corner the segment
        // arriving there wins, and an s beyond the end uses the last segment.
        if ((lengths_[i] >= s || i + 1 == points_.size()) && span > 0)
            return {(points_[i].x - points_[i - 1].x) / span, (points_[i].y - points_[i - 1].y) / span};
    }
    return {1, 0};
}

StrokePath StrokePath::mapped(const rt::Matrix& m) const {
    std::vector<rt::Point> points;
    points.reserve(points_.size());
    for (const rt::Point& p : points_) points.push_back(m.apply(p));
    // Going through the constructor measures the lengths again, as m may scale the points.
    return StrokePath(std::move(points));
}

StrokePath::Projection StrokePath::project(rt::Point p, double from, double to) const {
    // An empty path, or a window that misses the path, returns this infinite distance, so a caller
    // comparing it with a limit sees a miss. A dot ignores the window.
    Projection best{0, INFINITY};
    if (points_.size() == 1) return {0, distance(p, points_.front())};
    for (std::size_t i = 1; i < points_.size(); ++i) {
        const double s0 = lengths_[i - 1], s1 = lengths_[i];
        if (s1 < from || s0 > to) continue;
        const rt::Point a = points_[i - 1], b = points_[i];
        const double span = s1 - s0;
        double t = span > 0 ? ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / (span * span) : 0;
        // Only the part of the segment inside the window counts.
        const double tMin = span > 0 ? std::max(0.0, (from - s0) / span) : 0;
        // For a segment from 5 to 11 and a window from 6.5 to 8, t is held between 0.25 and 0.5,
        // so along stays within 6.5 to 8. The skip above keeps tMin at or below tMax, as
        // std::clamp requires, provided from does not exceed to.
        const double tMax = span > 0 ? std::min(1.0, (to - s0) / span) : 0;
        t = std::clamp(t, tMin, tMax);
        const rt::Point q{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        const double d = distance(p, q);
        // Strictly less, so of two equally near points the earlier one is kept.
        if (d < best.distance) best = {s0 + t * span, d};
    }
    return best;
}
