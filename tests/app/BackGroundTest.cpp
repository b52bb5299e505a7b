/*
 * Lays a background picture over a stage and checks where its tiles land, what a picture that is
 * not found leaves behind, and how few tiles a tiny picture needs. The device size is static
 * state, so it is set before init() and put back to 0 when a test is done with it. Pictures need
 * time to arrive, so the children are read only after the runtime has advanced by 100 ms.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "app/utils/Device.h"
#include "app/view/BackGround.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Stage.h"
#include "support/TestRuntime.h"

namespace {

// A 720 x 1280 stage with a background of `picture` from the app folder `appDir`, loaded.
struct Tiled {
    Tiled(const std::string& appDir, const std::string& picture) : runtime(options(appDir)) {
        Device::Width = 720;
        Device::Height = 1280;
        runtime.stage().addChild(tiler);
        tiler->init(picture);
        runtime.advance(100);
    }
    // In a destructor, so the static size is also reset when a failed ASSERT leaves the test
    // early.
    ~Tiled() { Device::Width = Device::Height = 0; }
    // Static because the constructor calls it to build `runtime`, before the members exist.
    static TestRuntime::Options options(const std::string& appDir) {
        TestRuntime::Options o;
        o.appDir = appDir;
        o.stageWidth = 720;
        o.stageHeight = 1280;
        return o;
    }
    // Declared before `tiler`, so the runtime exists first and is destroyed last.
    TestRuntime runtime;
    std::shared_ptr<BackGround> tiler = std::make_shared<BackGround>();
};

// AppBg.jpg is 410 x 300.
TEST(BackGround, TilesRowByRowFromTheTopLeftUntilTheStageIsCovered) {
    Tiled t(std::string(ABCPLAY_FIXTURES) + "/shell/english", "Assets/Images/AppImages/AppBg.jpg");
    const auto& tiler = t.tiler;

    std::vector<std::pair<double, double>> at;
    for (const auto& tile : tiler->children()) at.emplace_back(tile->x(), tile->y());
    // The second tile ends at exactly 720, so the next starts a new row at -100.
    std::vector<std::pair<double, double>> expected;
    // Rows step by the picture's 300: the row at 800 ends at 1100, short of 1280, so a fifth row
    // at 1100 is needed, which ends at 1400.
    for (double y : {-100.0, 200.0, 500.0, 800.0, 1100.0})
        for (double x : {-100.0, 310.0}) expected.emplace_back(x, y);
    EXPECT_EQ(at, expected);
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

// A one-pixel picture would take some 800,000 tiles: it is repeated into a larger tile first, so a
// few dozen cover the stage, and they still cover all of it.
TEST(BackGround, ATinyPictureCoversTheStageWithFewTiles) {
    namespace fs = std::filesystem;
    const fs::path app = fs::temp_directory_path() / ("abcplay-tiny-tile-" + std::to_string(::getpid()));
    fs::create_directories(app / "Assets/Images");
    // The length is given because the bytes contain zeros, and a string built from the bare
    // literal would end at the first one.
    const std::string onePixelPng(
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08"
        "\x06"
        "\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63\x30\x68\x38\xf0\x1f\x00\x04"
        "\xc4"
        "\x02\x70\x36\x8a\x07\x19\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
        70);
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the background loads it.
    std::ofstream(app / "Assets/Images/dot.png", std::ios::binary) << onePixelPng;
    Tiled t(app.string(), "Assets/Images/dot.png");
    const auto& tiler = t.tiler;

    // Fatal on failure, since front() on an empty list of children would be undefined.
    ASSERT_GT(tiler->numChildren(), 0);
    EXPECT_LE(tiler->numChildren(), 100);
    double right = 0, bottom = 0;
    for (const auto& tile : tiler->children()) {
        right = std::max(right, tile->x() + tile->width());
        bottom = std::max(bottom, tile->y() + tile->height());
        auto* bitmap = dynamic_cast<rt::Bitmap*>(tile.get());
        ASSERT_TRUE(bitmap && bitmap->image());
        EXPECT_EQ(bitmap->image(), dynamic_cast<rt::Bitmap*>(tiler->children().front().get())->image())
            << "one picture for all tiles";
    }
    EXPECT_GE(right, 720);
    EXPECT_GE(bottom, 1280);
    EXPECT_DOUBLE_EQ(tiler->children().front()->x(), -100);
    EXPECT_DOUBLE_EQ(tiler->children().front()->y(), -100);
    fs::remove_all(app);
}

}  // namespace
