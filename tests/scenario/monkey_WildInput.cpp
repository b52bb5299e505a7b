#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "support/DriverRun.h"

namespace {

// A child's tapping: bursts of taps, drags and swipes anywhere, typing now and then, short waits.
std::string wildScript(unsigned seed, int steps) {
    std::mt19937 rng(seed);
    auto x = [&] { return std::uniform_int_distribution<int>(0, 599)(rng); };
    auto y = [&] { return std::uniform_int_distribution<int>(0, 999)(rng); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const char* swipes[] = {"left", "right", "up", "down"};
    std::ostringstream s;
    s << "wait 9000\n";  // the launch music
    for (int i = 0; i < steps; ++i) {
        switch (pick(10)) {
            case 0: s << "drag " << x() << " " << y() << " " << x() << " " << y() << " " << 50 + pick(400) << "\n"; break;
            case 1: s << "swipe " << swipes[pick(4)] << "\n"; break;
            case 2: s << "key enter\n"; break;  // no back key: on the menu it may end the run
            case 3: s << "type " << pick(100) << "\n"; break;
            case 4: s << "wait " << 100 + pick(2000) << "\n"; break;
            default: s << "tap " << x() << " " << y() << "\n"; break;
        }
        if (pick(3) == 0) s << "wait " << 20 + pick(300) << "\n";
    }
    s << "wait 3000\ntree\nquit\n";
    return s.str();
}

}  // namespace

// Whatever a child does, the app keeps running: no crash, no sanitizer report, no script error.
TEST(WildInput, RandomTapsDragsSwipesAndKeysNeverBreakTheApp) {
    struct Case {
        const char* platform;
        unsigned seed;
    };
    for (const Case& c : {Case{"Linux", 11}, Case{"Android", 23}, Case{"Linux", 37}}) {
        auto run = DriverRun::run({"--platform", c.platform, "--seed", std::to_string(c.seed)}, wildScript(c.seed, 1200));
        EXPECT_EQ(run.exitCode, 0) << c.platform << " seed " << c.seed << "\n" << run.errors << run.text();
        EXPECT_FALSE(run.has("error")) << run.text();
    }
}
