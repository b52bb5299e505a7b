// The stage in a window of any shape: whole, centred, sharp at the window's pixel size, and taps
// mapped back to the stage point under them.

#include <gtest/gtest.h>

#include "runtime/backend/sdl/StageFit.h"

using rt::StageFit;

TEST(StageFit, FitsTheStageWholeAndCentredBetweenBars) {
    struct Case {
        const char* what;
        int w, h;
        double scale;
        int x, y, width, height;
    };
    const Case cases[] = {
        {"the first window: no bars", 600, 1000, 1.0, 0, 0, 600, 1000},
        {"a dense display of the same shape", 1200, 2000, 2.0, 0, 0, 1200, 2000},
        {"widened or maximised on a landscape display: bars left and right", 1920, 1080, 1.08, 636, 0, 648,
         1080},
        {"made taller: bars above and below", 600, 1200, 1.0, 0, 100, 600, 1000},
        {"shrunk below the stage", 300, 400, 0.4, 30, 0, 240, 400},
        {"an odd width keeps the rectangle inside", 397, 662, 0.6616666666666666, 0, 0, 397, 662},
    };
    for (const Case& c : cases) {
        StageFit f = StageFit::of(c.w, c.h, 600, 1000);
        EXPECT_NEAR(f.scale, c.scale, 1e-9) << c.what;
        EXPECT_EQ(f.x, c.x) << c.what;
        EXPECT_EQ(f.y, c.y) << c.what;
        EXPECT_EQ(f.width, c.width) << c.what;
        EXPECT_EQ(f.height, c.height) << c.what;
        EXPECT_LE(f.x + f.width, c.w) << c.what;
        EXPECT_LE(f.y + f.height, c.h) << c.what;
        // A tap on the stage's corners and centre lands on the same stage points.
        for (auto [sx, sy] : {std::pair{0.0, 0.0}, {300.0, 500.0}, {600.0, 1000.0}}) {
            double x = 0, y = 0;
            f.toStage(f.x + sx * f.scale, f.y + sy * f.scale, x, y);
            EXPECT_NEAR(x, sx, 1e-6) << c.what;
            EXPECT_NEAR(y, sy, 1e-6) << c.what;
        }
    }
    // A tap on a bar is off the stage.
    double x = 0, y = 0;
    StageFit::of(1920, 1080, 600, 1000).toStage(100, 500, x, y);
    EXPECT_LT(x, 0);
}

TEST(StageFit, StageTakesAPortraitDrawablesAspectOnly) {
    struct Case {
        const char* what;
        int w, h;
        double stageH;
    };
    const Case cases[] = {
        {"the desktop window", 397, 662, 1001},
        {"a phone held upright", 1080, 2340, 1300},
        {"a tablet held upright", 1536, 2048, 800},
        {"a landscape display: a 5:3 portrait stage", 1920, 1080, 1000},
        {"a square window", 800, 800, 1000},
        {"no size known", 0, 0, 1000},
    };
    for (const Case& c : cases) EXPECT_EQ(StageFit::stageHeightFor(c.w, c.h, 600), c.stageH) << c.what;
}
