/*
 * Checks where BackGround puts its tiles by reading the positions of its children after init() and
 * some virtual time for the load, and that a missing picture gives no children. Both tests set the
 * static Device size beforehand and zero it at the end, since it outlives them.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/utils/Device.h"
#include "app/view/BackGround.h"
#include "runtime/display/Stage.h"
#include "support/TestRuntime.h"

namespace {

// AppBg.jpg is 410 x 300.
TEST(BackGround, TilesRowByRowFromTheTopLeftUntilTheStageIsCovered) {
    TestRuntime::Options o;
    o.appDir = std::string(ABCPLAY_FIXTURES) + "/shell/english";
    o.stageWidth = 720;
    o.stageHeight = 1280;
    TestRuntime runtime(o);
    Device::Width = 720;
    Device::Height = 1280;
    auto tiler = std::make_shared<BackGround>();
    runtime.stage().addChild(tiler);
    tiler->init("Assets/Images/AppImages/AppBg.jpg");
    runtime.advance(100);

    std::vector<std::pair<double, double>> at;
    for (const auto& tile : tiler->children()) at.emplace_back(tile->x(), tile->y());
    // The second tile ends at exactly 720, so the next starts a new row at -100.
    std::vector<std::pair<double, double>> expected;
    // Rows are 300 apart: the one at 800 ends at 1100, short of 1280, so a fifth is needed, which
    // ends at 1400.
    for (double y : {-100.0, 200.0, 500.0, 800.0, 1100.0})
        for (double x : {-100.0, 310.0}) expected.emplace_back(x, y);
    EXPECT_EQ(at, expected);

    // EXPECT_EQ carries on after a mismatch, so this reset runs even when the test fails.
    Device::Width = Device::Height = 0;
}

TEST(BackGround, AMissingPictureLeavesItEmpty) {
    TestRuntime runtime;
    Device::Width = 600;
    Device::Height = 1000;
    auto tiler = std::make_shared<BackGround>();
    tiler->init("Assets/Images/none.jpg");
    runtime.advance(100);
    EXPECT_EQ(tiler->numChildren(), 0);
    Device::Width = Device::Height = 0;
}

}  // namespace
