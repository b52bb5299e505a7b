/*
 * Drives the built-in test scene with short scripts and checks the lines the driver prints in
 * reply. Each test starts its own run, so no state passes between them, and a script's commands
 * act in order on one simulated clock. Taps, keys, swipes and separate fingers are read back from
 * the log lines, the object tree from its listing, and the screenshot from the image file. Failing
 * commands and repeatability are covered as well.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/DriverRun.h"

namespace {

// The seed is fixed so that runs of the same script can be compared line by line.
const std::vector<std::string> testScene = {"--scene", "test", "--seed", "7"};

}  // namespace

TEST(DriverTestScene, TapsByNameAndPathAndOpensOnlyWebAddresses) {
    // The last tap goes by stage position: 150,140 lies inside okBtn, which covers 50 to 250
    // across and 100 to 180 down, so okBtn logs twice.
    auto run = DriverRun::run(testScene,
                              "# taps by name, the top-most of two, and by path\n"
                              "tap okBtn\n"
                              "tap dup\n"
                              "tap panel/item\n"
                              "wait 100   # trailing comment\n"
                              "tap badLinkBtn\n"
                              "tap 150 140\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    EXPECT_EQ(run.matching("log "),
              (std::vector<std::string>{"log activated", "log okBtn tapped", "log upper dup tapped",
                                        "log panel/item tapped", "log okBtn tapped"}))
        << run.text();
    EXPECT_EQ(run.matching("url "),
              (std::vector<std::string>{"url https://abcplay.example/ok", "url refused file:///etc/passwd",
                                        "url https://abcplay.example/ok"}));

    // A tap is a press and a release 50 ms apart; the wait moves the clock by exactly its length.
    auto taps = run.matching("log okBtn tapped");
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_EQ(DriverRun::timeOf(*run.first("log okBtn tapped")), 50);
    // The refused link comes from the fourth tap: three taps take 150 ms, the wait brings the
    // clock to 250, and this tap's release falls at 300.
    EXPECT_EQ(DriverRun::timeOf(*run.first("url refused")), 50 * 4 + 100);
}

TEST(DriverTestScene, TreeListsObjectsWithBoundsFramesAndVisibility) {
    auto run = DriverRun::run(testScene, "wait 100\ntree\ntree panel\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    auto tree = run.matching("tree ");
    ASSERT_FALSE(tree.empty()) << run.text();
    EXPECT_EQ(tree[0], "tree - Stage 0,0,600,1000 alpha=1 visible=1");
    EXPECT_EQ(tree[1], "tree   scene TestScene 0,0,600,1000 alpha=1 visible=1");
    // Whole lines are compared, so the indentation counts too: one space after "tree" and two more
    // per level. The seven spaces before item put it three levels below the stage.
    auto has = [&](const std::string& line) {
        return std::find(tree.begin(), tree.end(), line) != tree.end();
    };
    EXPECT_TRUE(has("tree     okBtn Shape 50,100,200,80 alpha=1 visible=1")) << run.text();
    EXPECT_TRUE(has("tree     hidden Shape 50,700,100,100 alpha=1 visible=0")) << run.text();
    EXPECT_TRUE(has("tree       item Shape 120,310,100,50 alpha=1 visible=1")) << run.text();
    // The clip plays at 30 frames per second: frame 1 at 0 ms, frame 4 after 100 ms.
    EXPECT_TRUE(has("tree     counter Clip 500,800,40,40 alpha=1 visible=1 frame=4/10")) << run.text();
    // "tree NAME" lists that object and its subtree, indented from it.
    auto sub = std::find(tree.begin(), tree.end(), "tree panel Container 120,310,100,50 alpha=1 visible=1");
    // In the full listing panel is indented, so this unindented line can only come from "tree
    // panel". Both ends are checked before the iterator is read.
    ASSERT_NE(sub, tree.end()) << run.text();
    ASSERT_NE(sub + 1, tree.end());
    EXPECT_EQ(*(sub + 1), "tree   item Shape 120,310,100,50 alpha=1 visible=1");
}

TEST(DriverTestScene, TypedTextReachesTheFocusedField) {
    // The first text is typed before any field has the focus and must leave no trace. After the
    // tap, "4 2" loses its last character and gains a 1, giving "4 1"; the inner space has to
    // survive the script's parsing.
    auto run = DriverRun::run(testScene,
                              "type ignored\ntap answer\ntype 4 2\nkey backspace\ntype 1\nkey enter\n"
                              "tree answer\ntree label\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    EXPECT_TRUE(run.has("log answer entered 4 1")) << run.text();
    auto answer = run.matching("tree answer ");
    ASSERT_EQ(answer.size(), 1u) << run.text();
    EXPECT_NE(answer[0].find(" text=\"4 1\""), std::string::npos) << answer[0];
    auto label = run.matching("tree label ");
    ASSERT_EQ(label.size(), 1u) << run.text();
    EXPECT_NE(label[0].find(" text=\"Hello\""), std::string::npos) << label[0];
}

TEST(DriverTestScene, ScreenshotHasTheStageSize) {
    // The process id keeps test programs running at the same time from sharing one file.
    auto file =
        std::filesystem::temp_directory_path() / ("abcplay-shot-" + std::to_string(::getpid()) + ".png");
    // With any leftover gone, the file's existence later proves that this run wrote it.
    std::filesystem::remove(file);
    // A stage unlike the 600x1000 seen in the tree test shows that the picture follows the option.
    auto run = DriverRun::run({"--scene", "test", "--stage", "300x500"},
                              "wait 50\nscreenshot " + file.string() + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    ASSERT_TRUE(std::filesystem::exists(file)) << run.text();
    SDL_Surface* shot = IMG_Load(file.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, 300);
    EXPECT_EQ(shot->h, 500);
    // IMG_Load hands the surface to the caller, who must free it.
    SDL_FreeSurface(shot);
    std::filesystem::remove(file);
}

TEST(DriverTestScene, KeysSwipesActivationAndExit) {
    // The back key ends the run, so the tap after it must print nothing and exit stays the last
    // event. Swipe directions are given as x and y steps with y growing downwards, which makes up
    // 0 -1.
    auto run = DriverRun::run(testScene,
                              "swipe left\nswipe up\nkey enter\ndeactivate\nactivate\nkey back\ntap okBtn\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    EXPECT_EQ(run.events(),
              (std::vector<std::string>{"log activated", "idle keepAwake", "log swipe -1 0", "log swipe 0 -1",
                                        "log key enter", "log deactivated", "idle normal", "log activated",
                                        "idle keepAwake", "log key back", "exit"}))
        << run.text();
    // Keys and activation changes take no time on the clock, so only the swipes add to it.
    EXPECT_EQ(DriverRun::timeOf(run.lines.back()), 200) << "two strokes of 100 ms each";
}

// A finger resting on the panel (a palm on the tablet's edge) leaves other fingers free: their taps
// and swipes work, and the resting finger's own tap comes when it lifts.
TEST(DriverTestScene, FingersPressTapAndSwipeEachOnTheirOwn) {
    // Finger 1 stays down while the others work, and its small move to 172,338 is still inside the
    // item (120 to 220 across, 310 to 360 down), so lifting it counts as a tap. Finger 3 covers
    // 160 pixels to the right in 80 ms and gives a swipe instead.
    auto run = DriverRun::run(testScene,
                              "finger 1 down 170 335\n"  // panel/item
                              "finger 2 down 150 140\n"  // okBtn
                              "wait 50\n"
                              "finger 2 up 150 140\n"
                              "finger 3 down 300 850\n"
                              "wait 40\n"
                              "finger 3 move 380 850\n"
                              "wait 40\n"
                              "finger 3 up 460 850\n"
                              "finger 1 move 172 338\n"
                              "finger 1 up 172 338\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    EXPECT_EQ(run.events(), (std::vector<std::string>{"log activated", "idle keepAwake", "log okBtn tapped",
                                                      "url https://abcplay.example/ok", "log swipe 1 0",
                                                      "log panel/item tapped"}))
        << run.text();
}

TEST(DriverTestScene, ScriptErrorsStopTheRunWithNonZeroExit) {
    // Each command is paired with a word its error line must contain. Some targets do exist:
    // hidden is in the scene but not visible, and okBtn is there but not inside panel. Finger
    // numbers must be whole and above zero.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"frobnicate 3", "unknown command"},
        {"tap nobodyHere", "nobodyHere"},
        {"tap hidden", "hidden"},
        {"tap panel/okBtn", "panel/okBtn"},
        {"wait soon", "wait"},
        {"wait -5", "wait"},
        {"swipe sideways", "sideways"},
        {"drag 1 2 3", "drag"},
        {"finger 0 down 1 2", "finger"},
        {"finger 1 press 1 2", "finger"},
        {"finger 1.5 up 1 2", "finger"},
    };
    for (const auto& [command, mention] : cases) {
        SCOPED_TRACE(command);
        // The wait shows that the script had started properly, and the closing tap would leave a
        // log line if the run went on past the error.
        auto run = DriverRun::run(testScene, "wait 10\n" + command + "\ntap okBtn\n");
        EXPECT_NE(run.exitCode, 0) << run.text();
        ASSERT_FALSE(run.lines.empty());
        std::string last = DriverRun::eventOf(run.lines.back());
        EXPECT_EQ(last.rfind("error ", 0), 0u) << run.text();
        EXPECT_NE(last.find(mention), std::string::npos) << last;
        EXPECT_FALSE(run.has("log okBtn tapped")) << "nothing runs after the error";
    }
    // The script is empty, so only the unknown scene name can make this run fail.
    auto badOption = DriverRun::run({"--scene", "nope"}, "");
    EXPECT_NE(badOption.exitCode, 0);
}

TEST(DriverTestScene, SameSeedSameRun) {
    // The tree listing puts positions, alpha and clip frames among the compared lines, so the two
    // runs must agree on the state of the scene as well as on its log.
    const std::string script = "tap okBtn\ndrag 100 100 300 400 500\nwait 250\ntree\nstats\n";
    auto a = DriverRun::run(testScene, script);
    auto b = DriverRun::run(testScene, script);
    ASSERT_EQ(a.exitCode, 0) << a.text();
    // Memory use is measured from the real process and may differ between equal runs, so the stats
    // line is left out of the comparison. The list is taken by value, which leaves the caller's
    // events whole.
    auto withoutStats = [](std::vector<std::string> events) {
        std::erase_if(events, [](const std::string& e) { return e.rfind("stats ", 0) == 0; });
        return events;
    };
    EXPECT_EQ(withoutStats(a.events()), withoutStats(b.events()));
    auto stats = a.matching("stats ");
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_NE(stats[0].find("frames="), std::string::npos);
    EXPECT_NE(stats[0].find("peak_memory_kb="), std::string::npos);
}
