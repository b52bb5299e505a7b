/*
 * Runs the app through DriverRun with a text script for each case, then checks the letter grid
 * from the lines it printed. Box positions come from the nodes of a `tree` dump, and the order of
 * sounds from the `sound play` and `sound stop` lines. One test walks the shipped pack from launch
 * with its own waits. The others build a LettersAppDir and start from letters::openScreen, so
 * their scripts begin with the grid already showing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>

#include "support/DriverRun.h"
#include "support/LettersAppDir.h"
#include "support/LettersRun.h"

// The letter grid through the driver: the shipped English pack and the letters fixtures.

namespace {

using letters::after;
using letters::paths;
using letters::played;

// Keeps the tree's order, so the index in the result can be checked against the number in the
// name. The prefix must stand at the very start and include the underscore, which leaves
// `gridContainer` itself out.
std::vector<letters::Node> gridBoxes(const std::vector<letters::Node>& nodes) {
    std::vector<letters::Node> out;
    for (const auto& n : nodes)
        if (n.name.rfind("grid_", 0) == 0) out.push_back(n);
    return out;
}

// Box i belongs in column i % 5 and row i / 5, in steps of 120 by 100. Box 7, for example, is 240
// right of and 100 below box 0. Offsets are taken from box 0, so the place of the container does
// not matter.
TEST(LetterGrid, ShippedEnglishPackGivesFiveColumnsOfSixRows) {
    // The shipped launch jingle plays before the menu comes; the spoken instruction of the grid
    // takes about six seconds before its music starts.
    auto run = DriverRun::run({}, "wait 4000\ntap menu_1\nwait 9000\ntree gridContainer\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    auto boxes = gridBoxes(letters::treeNodes(run));
    ASSERT_EQ(boxes.size(), 26u) << run.text();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].name, "grid_" + std::to_string(i));
        EXPECT_DOUBLE_EQ(boxes[i].x - boxes[0].x, 120.0 * static_cast<double>(i % 5)) << i;
        EXPECT_DOUBLE_EQ(boxes[i].y - boxes[0].y, 100.0 * static_cast<double>(i / 5)) << i;
    }
    // The last row holds Z alone, at the left.
    EXPECT_DOUBLE_EQ(boxes[25].x, boxes[0].x);
    EXPECT_DOUBLE_EQ(boxes[25].y - boxes[0].y, 500);

    // The pack's spoken instruction first, then its grid music.
    pugi::xml_document pack;
    ASSERT_TRUE(pack.load_file((std::string(ABCPLAY_SOURCE_DIR) + "/Assets/xml/data.xml").c_str()));
    // Expected paths are read from the pack itself, so renaming a sound there needs no change
    // here. A name the pack lacks gives an empty string, not a crash.
    auto asset = [&](const char* name) {
        return std::string(pack.select_node(("//Asset[@name='" + std::string(name) + "']").c_str())
                               .node()
                               .attribute("path")
                               .value());
    };
    // Listening starts at the first `sound stop`, which leaves out the launch jingle played before
    // it.
    auto sounds = paths(played(run, static_cast<std::size_t>(run.indexOf("sound stop"))));
    ASSERT_GE(sounds.size(), 2u) << run.text();
    EXPECT_EQ(sounds[0], asset("PageInstructions"));
    EXPECT_EQ(sounds[1], asset("GridBackgroundMusic"));
}

// Seven letters are just enough to show the wrap: six fill the first row, and the seventh starts
// the second, 80 lower.
TEST(LetterGrid, HindiGridHasSixColumnsOfEightyPixelRows) {
    LettersAppDir app("hindi.xml");
    auto run =
        DriverRun::run({"--app-dir", app.path()}, std::string(letters::openScreen) + "tree gridContainer\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    auto boxes = gridBoxes(letters::treeNodes(run));
    ASSERT_EQ(boxes.size(), 7u) << run.text();
    for (std::size_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(boxes[i].x - boxes[0].x, 100.0 * i) << i;
    EXPECT_DOUBLE_EQ(boxes[6].x, boxes[0].x);
    EXPECT_DOUBLE_EQ(boxes[6].y - boxes[0].y, 80);
}

// Four sounds are needed to tell the loop apart: the third shows that the round starts again at
// the instruction and does not repeat the music alone. More may have started by the end of the
// wait, hence at least four.
TEST(LetterGrid, GridMusicLoopsTheInstructionAndTheMusicFromTheFixture) {
    LettersAppDir app;
    auto run = DriverRun::run({"--app-dir", app.path()}, std::string(letters::openScreen) + "wait 2000\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    auto sounds = paths(played(run, static_cast<std::size_t>(run.indexOf("sound stop"))));
    ASSERT_GE(sounds.size(), 4u) << run.text();
    EXPECT_EQ(std::vector<std::string>(sounds.begin(), sounds.begin() + 4),
              (std::vector<std::string>{"Grid/instructions.mp3", "Grid/music.mp3", "Grid/instructions.mp3",
                                        "Grid/music.mp3"}));
}

TEST(LetterGrid, HomeButtonLogoAndBackKeyEndTheScreenWithItsSoundsStopped) {
    for (const char* leave : {"tap homeBtn", "tap appLogo", "key back"}) {
        SCOPED_TRACE(leave);
        LettersAppDir app;
        auto run =
            DriverRun::run({"--app-dir", app.path()}, std::string(letters::openScreen) + "wait 200\nstats\n" +
                                                          leave + "\nwait 300\ntree\n");
        ASSERT_EQ(run.exitCode, 0) << run.text();
        std::size_t from = after(run, "stats");
        int stop = run.indexOf("sound stop", from);
        int menu = run.indexOf("sound play Assets/Audios/Music/menu.mp3", from);
        // This has to hold before the order is compared, because a missing stop has a negative
        // index and any menu line would then seem to come after it.
        ASSERT_GE(stop, 0) << run.text();
        EXPECT_GT(menu, stop) << "grid music stopped before the menu music comes back\n" << run.text();
        EXPECT_EQ(paths(played(run, from)).front(), "Music/menu.mp3");
        for (const auto& n : letters::treeNodes(run, from)) EXPECT_NE(n.className, "AlphabetsView");
    }
}

}  // namespace
