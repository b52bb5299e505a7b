#include <gtest/gtest.h>

#include "runtime/backend/sdl/TouchPoints.h"

using rt::TouchPoints;

// Fingers get the lowest free number from 1 while they are down, whatever ids the system gives.
TEST(TouchPoints, EachFingerKeepsItsNumberUntilItLifts) {
    TouchPoints points;
    EXPECT_EQ(points.down(0), 1);  // system ids may start at 0, the mouse's number
    EXPECT_EQ(points.down(9000000000LL), 2);
    EXPECT_EQ(points.down(0), 1);  // a repeated down keeps the number
    EXPECT_EQ(points.find(9000000000LL), 2);
    EXPECT_EQ(points.up(0), 1);
    EXPECT_EQ(points.find(0), std::nullopt);
    EXPECT_EQ(points.up(0), std::nullopt);  // a lift nobody saw come down
    EXPECT_EQ(points.down(-7), 1);          // the freed number is reused
    EXPECT_EQ(points.down(5), 3);
    EXPECT_EQ(points.find(9000000000LL), 2);
}
