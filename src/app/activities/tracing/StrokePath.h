#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Geometry.h"

// One stroke of a letter as the hand writes it: a polyline from its start to its end (curves are
// flattened when read), or a single point for a dot. Positions along it are measured by length.
class StrokePath {
  public:
    StrokePath() = default;
    explicit StrokePath(std::vector<rt::Point> points);

    // Reads path data of the form "M x y L x y Q cx cy x y ..." (one subpath; commas or blanks
    // between numbers). Empty, with the reason in `error`, when it is anything else.
    static StrokePath parse(std::string_view data, std::string* error = nullptr);

    const std::vector<rt::Point>& points() const { return points_; }
    bool empty() const { return points_.empty(); }
    bool isDot() const { return points_.size() == 1; }
    double length() const { return lengths_.empty() ? 0 : lengths_.back(); }
    rt::Point start() const { return points_.empty() ? rt::Point{} : points_.front(); }
    rt::Point end() const { return points_.empty() ? rt::Point{} : points_.back(); }
    // The point `s` along the path (clamped to its ends), and the direction of writing there
    // (a unit vector; (1, 0) for a dot).
    rt::Point pointAt(double s) const;
    rt::Point directionAt(double s) const;
    // The same path through `m` (lengths follow).
    StrokePath mapped(const rt::Matrix& m) const;

    struct Projection {
        double along = 0;     // length from the start to the nearest point
        double distance = 0;  // from the nearest point
    };
    // The nearest point of the path to `p` among the part between `from` and `to` along it.
    Projection project(rt::Point p, double from, double to) const;

  private:
    std::vector<rt::Point> points_;
    std::vector<double> lengths_;  // length from the start to each point
};
