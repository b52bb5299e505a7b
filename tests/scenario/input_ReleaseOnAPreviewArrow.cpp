#include <gtest/gtest.h>

#include <string>

#include "support/DriverRun.h"

// A desktop drag over a letter slide that ends on the upcoming preview's arrow: the release takes
// the arrow off the screen while the pointer's target is inside it. The run goes on cleanly
// (under the sanitizers: no use of the freed arrow) and the app still answers taps afterwards.
TEST(PointerDispatch, ADragEndingOnThePreviewArrowThatTheReleaseRemoves) {
    const std::string script =
        "wait 9000\n"
        "tap menu_1\n"
        "wait 1500\n"
        "tap grid_0\n"
        "wait 8000\n"
        "drag 300 400 420 945 300\n"
        "wait 500\n"
        "tree\n";
    for (const char* platform : {"Linux", "Android"}) {
        auto run = DriverRun::run({"--platform", platform, "--seed", "1"}, script);
        EXPECT_EQ(run.exitCode, 0) << platform << "\n" << run.text();
        EXPECT_EQ(run.errors.find("AddressSanitizer"), std::string::npos) << run.errors;
        EXPECT_FALSE(run.has("error")) << run.text();
        EXPECT_TRUE(run.has("tree ")) << run.text();
    }
}
