#include <gtest/gtest.h>

#include <ostream>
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

struct WildCase {
    const char* platform;
    unsigned seed;
};

void PrintTo(const WildCase& c, std::ostream* os) {
    *os << c.platform << " seed " << c.seed;
}

class WildInput : public ::testing::TestWithParam<WildCase> {};

// Whatever a child does, the app keeps running: no crash, no sanitizer report, no script error.
// One ctest entry per case: the game screens make each run long.
TEST_P(WildInput, RandomTapsDragsSwipesAndKeysNeverBreakTheApp) {
    const WildCase& c = GetParam();
    auto run = DriverRun::run({"--platform", c.platform, "--seed", std::to_string(c.seed)}, wildScript(c.seed, 1200));
    EXPECT_EQ(run.exitCode, 0) << c.platform << " seed " << c.seed << "\n" << run.errors << run.text();
    EXPECT_FALSE(run.has("error")) << run.text();
}

INSTANTIATE_TEST_SUITE_P(Runs, WildInput,
                         ::testing::Values(WildCase{"Linux", 11}, WildCase{"Android", 23}, WildCase{"Linux", 37}),
                         [](const auto& info) { return info.param.platform + std::to_string(info.param.seed); });
