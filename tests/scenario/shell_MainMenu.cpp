#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/DriverRun.h"

namespace {

// A 16:10 screen keeps the menu bar on the stage (H - 50).
std::vector<std::string> app(const std::string& fixture) {
    return {"--app-dir", std::string(ABCPLAY_FIXTURES) + "/shell/" + fixture, "--screen", "1200x1920"};
}

// The tree line of the object named `name`, without the time.
std::string treeLine(const DriverRun& run, const std::string& name) {
    for (const auto& e : run.events())
        if (e.rfind("tree ", 0) == 0 && e.find(" " + name + " ") != std::string::npos) return e;
    return {};
}

// x, y, w, h of a tree line.
std::vector<double> boundsOf(const std::string& line) {
    std::smatch m;
    static const std::regex box(R"(([-\d.]+),([-\d.]+),([-\d.]+),([-\d.]+) alpha)");
    if (!std::regex_search(line, m, box)) return {};
    return {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
}

}  // namespace

TEST(ShellMainMenu, SplashPlaysTheLaunchMusicThenTheMenuLoopsItsMusicAtHalfVolume) {
    auto run = DriverRun::run(app("english"), "wait 200\ntree\nwait 1300\ntree\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();

    // The splash: the fixed picture, the launch music once at full volume, nothing else yet.
    auto launch = run.first("sound play Assets/Audios/Music/launch.mp3 channel=1 volume=1");
    ASSERT_TRUE(launch) << run.text();
    EXPECT_EQ(DriverRun::timeOf(*launch), 0);
    int firstTree = run.indexOf("tree - Stage");
    int secondTree = run.indexOf("tree - Stage", firstTree + 1);
    ASSERT_GT(secondTree, firstTree);
    int menu = run.indexOf("tree     menu_");
    EXPECT_GT(menu, secondTree) << "no menu during the splash";
    int splash = run.indexOf("tree     - ObjectBox -100,-100,800,1200");
    EXPECT_TRUE(splash > firstTree && splash < secondTree) << run.text();

    // The launch music ends after its one second; the menu's loop starts then, turned to 0.5.
    auto loop = run.first("sound play Assets/Audios/Music/loop.mp3");
    ASSERT_TRUE(loop) << run.text();
    EXPECT_EQ(DriverRun::timeOf(*loop), 1000);
    int loopAt = run.indexOf("sound play Assets/Audios/Music/loop.mp3");
    auto volume = run.first("sound volume", loopAt);
    ASSERT_TRUE(volume);
    EXPECT_NE(volume->find(" 0.5"), std::string::npos) << *volume;
    EXPECT_FALSE(run.has("log track:  ")) << run.text();
    EXPECT_EQ(run.matching("log track: Image not found").size(), 0u) << run.text();

    // The menu: logo at the top centre, title centred, six entries, the lowest 55 above the bottom.
    auto lowest = boundsOf(treeLine(run, "menu_6"));
    auto highest = boundsOf(treeLine(run, "menu_1"));
    ASSERT_EQ(lowest.size(), 4u);
    ASSERT_EQ(highest.size(), 4u);
    EXPECT_DOUBLE_EQ(lowest[1] + lowest[3], 1000 - 55);
    EXPECT_DOUBLE_EQ(lowest[0], (600 - lowest[2]) / 2);
    EXPECT_LT(highest[1], lowest[1]);
    // The first entry of the file is the highest box and shows its label.
    int first = run.indexOf("tree     menu_1 ");
    ASSERT_GE(first, 0);
    EXPECT_NE(run.lines.at(first + 1).find("text=\"Learn Letters\""), std::string::npos) << run.text();
}

TEST(ShellMainMenu, AnEntryTheTableDoesNotKnowStopsTheMusicAndOpensNothing) {
    auto run = DriverRun::run(app("english"), "wait 1500\ntap menu_6\nwait 100\ntree\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    int stop = run.indexOf("sound stop channel=2");
    int notFound = run.indexOf("log menu id not found");
    ASSERT_GE(stop, 0) << run.text();
    ASSERT_GT(notFound, stop) << run.text();
    EXPECT_EQ(run.matching("log menu id not found").size(), 1u);
    // Nothing opened over the menu: the entries are still the shell's top children.
    EXPECT_FALSE(treeLine(run, "menu_6").empty());
    EXPECT_FALSE(run.has("tree     - BingoView")) << run.text();
}

TEST(ShellMainMenu, HindiEntriesShowTheMenusClipFromTheLowestUp) {
    auto run = DriverRun::run(app("hindi"), "wait 1500\ntree menu_4\ntree menu_1\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    // menu_4 is the lowest entry (k = 0) and shows frame 1; menu_1, the highest, frame 4.
    std::string lowest, highest;
    for (const auto& e : run.events()) {
        if (e.find("Menus") == std::string::npos) continue;
        if (lowest.empty()) {
            lowest = e;
        } else {
            highest = e;
        }
    }
    EXPECT_NE(lowest.find("frame=1/4"), std::string::npos) << run.text();
    EXPECT_NE(highest.find("frame=4/4"), std::string::npos) << run.text();
    EXPECT_NE(run.text().find("text=\"अक्षर सवारी\""), std::string::npos) << run.text();
    EXPECT_NE(run.text().find("text=\"अक्षर सीखें\""), std::string::npos) << run.text();
}

TEST(ShellMainMenu, TheVolumeToggleSilencesAndRestoresOnlyTheMenuMusic) {
    auto run = DriverRun::run(app("english"),
                              "wait 1500\ntap volumeBtn\ntree volumeBtn\ntap volumeBtn\ntree volumeBtn\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    EXPECT_EQ(run.matching("sound volume channel=2"),
              (std::vector<std::string>{"sound volume channel=2 0.5", "sound volume channel=2 0",
                                        "sound volume channel=2 1"}))
        << run.text();
    auto frames = run.matching("tree volumeBtn");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_NE(frames[0].find("frame=2/2"), std::string::npos);
    EXPECT_NE(frames[1].find("frame=1/2"), std::string::npos);
    EXPECT_FALSE(run.has("volume 0")) << "the global volume is not touched";
}

TEST(ShellMainMenu, ASlowSoundDeviceHoldsTheSplashNoLongerThanABeatPastTheJingle) {
    // The fixture's jingle lasts one second. A device that starts it two seconds late would end it
    // at three; the menu must not wait for that, and the jingle then gives way to the menu's loop.
    struct Case {
        const char* delay;
        const char* jingleGoes;
    };
    for (const Case& c : {Case{"0", "sound end channel=1"}, Case{"2000", "sound stop channel=1"}}) {
        SCOPED_TRACE(c.delay);
        auto args = app("english");
        args.insert(args.end(), {"--audio-delay", c.delay});
        auto run = DriverRun::run(args, "wait 3500\n");
        ASSERT_EQ(run.exitCode, 0) << run.text();
        auto loop = run.first("sound play Assets/Audios/Music/loop.mp3");
        ASSERT_TRUE(loop) << run.text();
        EXPECT_GE(DriverRun::timeOf(*loop), 1000);
        EXPECT_LE(DriverRun::timeOf(*loop), 1300 + 34) << run.text();  // a beat, then the next frame
        EXPECT_TRUE(run.has(c.jingleGoes)) << run.text();
    }
}
