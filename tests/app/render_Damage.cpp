// Frames drawn only where they changed must show, pixel for pixel, what frames drawn whole show:
// the whole app on the headless backend plays a script through the driver's own commands, and
// after every frame it draws (the damaged parts only) the same tree is drawn whole on a second
// target of the same size and the two are compared.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>

#include "app/shell/AppEntry.h"
#include "runtime/backend/headless/OffscreenRenderer.h"
#include "runtime/backend/headless/ScriptRunner.h"
#include "runtime/render/SdlRenderer.h"
#include "support/AppContext.h"
#include "support/TestRuntime.h"

namespace {

// A 706 x 1177 window: pictures are scaled and land on fractions of a pixel.
constexpr double scale = 706.0 / 600.0;

struct Script {
    const char* name;
    const char* lines;
};

// Each one moves things, changes texts, opens and closes a dialog and changes screens.
const Script scripts[] = {
    {"slides",
     "wait 4000\ntap menu_1\nwait 1500\ntap grid_0\nwait 1500\ndrag 500 500 100 520 300\nwait 1200\n"
     "key right\nwait 1200\ntap repeatSndBtn\nwait 1500\ndrag 100 500 500 480 300\nwait 1500\nkey back\nwait "
     "1500\n"},
    {"bingo",
     "wait 4000\ntap menu_2\nwait 2500\ntap 290 792\nwait 3000\ntap bingoBox_1\nwait 1500\n"
     "tap bingoBox_4\nwait 2000\ntap closeBtn\nwait 500\ntap exitAlert/noBtn\nwait 1000\n"},
    {"popping",
     "wait 4000\ntap menu_3\nwait 1500\ntap playIcon\nwait 3000\ntap gun_0/bg\nwait 600\n"
     "tap gun_1/bg\nwait 1500\ntap closeBtn\nwait 300\ntap noBtn\nwait 1000\ntap closeBtn\n"
     "wait 300\ntap yesBtn\nwait 1500\n"},
    {"ride", "wait 4000\ntap menu_4\nwait 2500\ntap 300 420\nwait 5000\ntap 150 600\nwait 2000\n"},
    {"tracing",
     "wait 4000\ntap menu_5\nwait 1000\ntap trace_0\nwait 500\ndrag 290 247 200 640 800\nwait 1500\n"
     "drag 290 247 215 540 600\nwait 1500\ntap homeBtn\nwait 500\ntap yesBtn\nwait 1500\n"},
};

void PrintTo(const Script& script, std::ostream* out) {
    *out << script.name;
}

class DamageTest : public ::testing::TestWithParam<Script> {};

// The smallest rectangle holding every pixel where the two targets differ (empty when none).
SDL_Rect difference(const SDL_Surface* a, const SDL_Surface* b) {
    int x0 = a->w, y0 = a->h, x1 = -1, y1 = -1;
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = static_cast<const Uint32*>(a->pixels) + std::size_t(y) * (a->pitch / 4);
        const auto* rb = static_cast<const Uint32*>(b->pixels) + std::size_t(y) * (b->pitch / 4);
        if (std::memcmp(ra, rb, std::size_t(a->w) * 4) == 0) continue;
        for (int x = 0; x < a->w; ++x) {
            if (ra[x] == rb[x]) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    return x1 < 0 ? SDL_Rect{} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

TEST_P(DamageTest, FramesDrawnWhereTheyChangedEqualFramesDrawnWhole) {
    AppContext context;
    rt::OffscreenRenderer whole(600, 1000, scale);
    ASSERT_TRUE(whole.ok()) << whole.error();
    whole.renderer().setDamageTracking(false);

    rt::Stage* stage = nullptr;
    int frames = 0, partial = 0;
    std::string failure;
    TestRuntime::Options options;
    options.renderFrames = true;
    options.frameScale = scale;
    options.frameDrawn = [&](const rt::OffscreenRenderer& drawn) {
        ++frames;
        if (!failure.empty()) return;
        ASSERT_TRUE(drawn.renderer().damageTracking());
        if (!drawn.renderer().frameWhole()) ++partial;
        whole.draw(*stage);
        const SDL_Rect off = difference(drawn.surface(), whole.surface());
        if (off.w == 0) return;
        std::ostringstream why;
        why << "frame " << frames << " differs in " << off.x << "," << off.y << " " << off.w << "x" << off.h
            << "; drawn again there:";
        for (const rt::PixelRect& r : drawn.renderer().damage())
            why << " " << r.x << "," << r.y << " " << r.w << "x" << r.h;
        const auto dir = std::filesystem::temp_directory_path();
        const std::string base = (dir / (std::string("damage-") + GetParam().name)).string();
        IMG_SavePNG(drawn.surface(), (base + "-damaged.png").c_str());
        IMG_SavePNG(whole.surface(), (base + "-whole.png").c_str());
        failure = why.str() + " (pictures: " + base + "-*.png)";
    };
    TestRuntime t(options);
    stage = &t.stage();
    t.stage().addChild(createApp());
    t.application().activate();
    rt::ScriptRunner runner(t.backend(), t.runtime());
    std::istringstream script(GetParam().lines);
    ASSERT_EQ(runner.run(script), 0) << t.lines().back();

    EXPECT_EQ(failure, "");
    EXPECT_GT(frames, 50);
    // Most frames change a little of the screen: they were drawn in part.
    EXPECT_GT(partial, frames / 2);
}

INSTANTIATE_TEST_SUITE_P(Screens, DamageTest, ::testing::ValuesIn(scripts),
                         [](const ::testing::TestParamInfo<Script>& info) { return info.param.name; });

}  // namespace
