/*
 * Keeps the changed parts of a frame as disjoint rectangles inside the target. add() does the work
 * of clipping, merging and holding the count down, and the queries clip their argument the same
 * way before comparing it with the list.
 */
#include "runtime/render/DamageRegion.h"

#include <algorithm>

namespace rt {

namespace {
PixelRect bounding(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}
}  // namespace

DamageRegion::DamageRegion(int width, int height, int maxRects)
    : width_(width), height_(height), maxRects_(std::size_t(std::max(1, maxRects))) {}

// A rectangle outside the target comes out with a negative size, which empty() catches: x 120, w
// 10 on a width of 100 gives w -20.
PixelRect DamageRegion::clipped(PixelRect r) const {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.w, width_), y1 = std::min(r.y + r.h, height_);
    return {x0, y0, x1 - x0, y1 - y0};
}

void DamageRegion::add(PixelRect r) {
    r = clipped(r);
    if (r.empty()) return;
    // Swallow every rectangle it meets; the grown one may meet others.
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = rects_.begin(); it != rects_.end(); ++it) {
            if (it->contains(r)) return;
            if (!it->intersects(r)) continue;
            r = bounding(r, *it);
            // Erasing invalidates the iterator, so the scan starts over with the grown rectangle.
            rects_.erase(it);
            merged = true;
            break;
        }
    }
    rects_.push_back(r);
    if (rects_.size() <= maxRects_) return;
    std::size_t bi = 0, bj = 1;
    // Disjoint rectangles never waste less than 0, so -1 can mean that no pair was measured yet.
    // Two 10 x 10 squares with a 10 pixel gap between them waste 300 - 200 = 100.
    std::int64_t least = -1;
    for (std::size_t i = 0; i < rects_.size(); ++i)
        for (std::size_t j = i + 1; j < rects_.size(); ++j) {
            const std::int64_t waste =
                bounding(rects_[i], rects_[j]).area() - rects_[i].area() - rects_[j].area();
            if (least < 0 || waste < least) least = waste, bi = i, bj = j;
        }
    const PixelRect joined = bounding(rects_[bi], rects_[bj]);
    // bj is above bi, so erasing it first leaves bi valid.
    rects_.erase(rects_.begin() + std::ptrdiff_t(bj));
    rects_.erase(rects_.begin() + std::ptrdiff_t(bi));
    // The union may overlap a third rectangle, so it goes through add() again; with two removed,
    // the count is back within the limit.
    add(joined);
}

std::int64_t DamageRegion::area() const {
    std::int64_t a = 0;
    for (const PixelRect& r : rects_) a += r.area();
    return a;
}

bool DamageRegion::intersects(const PixelRect& r) const {
    const PixelRect c = clipped(r);
    return std::any_of(rects_.begin(), rects_.end(), [&](const PixelRect& d) { return d.intersects(c); });
}

bool DamageRegion::covers(const PixelRect& r) const {
    const PixelRect c = clipped(r);
    if (c.empty()) return true;
    return std::any_of(rects_.begin(), rects_.end(), [&](const PixelRect& d) { return d.contains(c); });
}

}  // namespace rt
