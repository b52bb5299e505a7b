/*
 * Checks the rectangles a DamageRegion holds after some are added, and how area, intersects and
 * covers answer from them. The first test runs a table of cases on a 100 by 200 target, compares
 * the result without regard to order and looks at each pair for overlap. The second asks its
 * questions of one region made of two separate squares.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "runtime/render/DamageRegion.h"

namespace {

using rt::DamageRegion;
using rt::PixelRect;

// Works on a copy, so the region's own list stays as it is. Ordering by y, then x is enough, since
// rectangles that have an area and do not overlap cannot share a corner position.
std::vector<PixelRect> sorted(std::vector<PixelRect> rects) {
    std::sort(rects.begin(), rects.end(),
              [](const PixelRect& a, const PixelRect& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return rects;
}

TEST(DamageRegion, KeepsAFewRectanglesThatNeverOverlap) {
    struct Case {
        const char* what;
        std::vector<PixelRect> added;
        int maxRects;
        std::vector<PixelRect> expected;
    };
    // In "merging on" the last rectangle spans x 8 to 32 and overlaps both earlier ones, which
    // leaves a single one 40 wide. In "capped" the first two are 2 pixels apart, and their union
    // runs from 0 to 22.
    const Case cases[] = {
        {"apart", {{0, 0, 10, 10}, {50, 50, 10, 10}}, 8, {{0, 0, 10, 10}, {50, 50, 10, 10}}},
        {"side by side, not overlapping",
         {{0, 0, 10, 10}, {10, 0, 10, 10}},
         8,
         {{0, 0, 10, 10}, {10, 0, 10, 10}}},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, 8, {{0, 0, 15, 15}}},
        {"inside another", {{0, 0, 40, 40}, {5, 5, 10, 10}}, 8, {{0, 0, 40, 40}}},
        // The union of the first two reaches the third.
        {"merging on", {{0, 0, 10, 10}, {30, 0, 10, 10}, {8, 0, 24, 4}}, 8, {{0, 0, 40, 10}}},
        {"clipped to the target",
         {{-5, -5, 10, 10}, {95, 195, 20, 20}, {200, 0, 5, 5}},
         8,
         {{0, 0, 5, 5}, {95, 195, 5, 5}}},
        {"empty", {{10, 10, 0, 5}}, 8, {}},
        // Past the cap, the closest two merge (the far one stays alone).
        {"capped",
         {{0, 0, 10, 10}, {12, 0, 10, 10}, {80, 150, 10, 10}},
         2,
         {{0, 0, 22, 10}, {80, 150, 10, 10}}},
    };
    for (const Case& c : cases) {
        DamageRegion region(100, 200, c.maxRects);
        for (const PixelRect& r : c.added) region.add(r);
        EXPECT_EQ(sorted(region.rects()), sorted(c.expected)) << c.what;
        const auto& rects = region.rects();
        // A shared edge is no overlap here, or the "side by side" case would fail.
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(rects[i].intersects(rects[j])) << c.what;
    }
}

TEST(DamageRegion, TellsWhatItReachesAndWhatItHoldsWhole) {
    DamageRegion region(100, 100);
    region.add({10, 10, 20, 20});
    region.add({80, 80, 20, 20});
    EXPECT_EQ(region.area(), 800);
    EXPECT_TRUE(region.intersects({25, 25, 60, 60}));
    // Starts at x 30, just where the first square (10 + 20) ends.
    EXPECT_FALSE(region.intersects({30, 0, 30, 60}));
    EXPECT_TRUE(region.covers({12, 12, 5, 5}));
    EXPECT_FALSE(region.covers({25, 25, 60, 60})) << "touches both, held by neither";
    // Cut to the target it spans 90 to 100 each way, inside the second square.
    EXPECT_TRUE(region.covers({90, 90, 30, 30})) << "only its part on the target counts";
}

}  // namespace
