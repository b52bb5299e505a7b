#pragma once

#include <cstdint>
#include <vector>

namespace rt {

// Whole pixels of a target, from (x, y), w x h.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool intersects(const PixelRect& o) const {
        return !empty() && !o.empty() && x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    bool contains(const PixelRect& o) const {
        return x <= o.x && y <= o.y && o.x + o.w <= x + w && o.y + o.h <= y + h;
    }
    std::int64_t area() const { return empty() ? 0 : std::int64_t{w} * h; }
    bool operator==(const PixelRect&) const = default;
};

// The parts of a frame that changed, as a few rectangles that never overlap (so that what is
// drawn clipped to each is drawn once per pixel). Rectangles are clipped to the target; one that
// meets another merges with it, and past `maxRects` the two whose union wastes least merge.
class DamageRegion {
  public:
    DamageRegion(int width, int height, int maxRects = 8);
    void add(PixelRect r);
    const std::vector<PixelRect>& rects() const { return rects_; }
    std::int64_t area() const;
    bool intersects(const PixelRect& r) const;
    // Whether one of the rectangles holds all of `r` (clipped to the target).
    bool covers(const PixelRect& r) const;

  private:
    PixelRect clipped(PixelRect r) const;
    int width_, height_;
    std::size_t maxRects_;
    std::vector<PixelRect> rects_;
};

}  // namespace rt
