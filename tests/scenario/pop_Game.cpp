#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "support/DriverRun.h"
#include "support/LettersRun.h"
#include "support/PopAppDir.h"

// Balloon popping through the driver, on the shipped pack with a short launch sound: shots that
// burst, shots that miss, taps on a gun still firing, the end of the time, replay and leaving
// mid-game.

namespace {

using letters::Node;

// Opens the popping screen once the menu is up, starts a game and dumps the tree.
const std::string startGame = "wait 1500\ntap menu_3\nwait 500\ntap playIcon\nwait 100\ntree\n";
constexpr double risePerMs = 5.0 * 30 / 1000;  // 5 pixels a frame at 30 frames a second
// From the start of a tap to the gun's hit test: the tap's 50 ms, then nine frames of flight.
constexpr double tapToHitMs = 50 + 9 * 1000.0 / 30;

// One `tree` command's output: the consecutive tree lines printed at one time.
struct Dump {
    double time = 0;
    std::size_t line = 0;
    std::vector<Node> nodes;
    std::optional<Node> find(const std::string& name) const { return letters::node(nodes, name); }
    // A node's text or frame from its own tree line.
    std::string lineOf(const DriverRun& run, const std::string& name) const {
        for (std::size_t i = line; i < run.lines.size(); ++i) {
            auto e = DriverRun::eventOf(run.lines[i]);
            if (e.rfind("tree ", 0) != 0 || DriverRun::timeOf(run.lines[i]) != time) break;
            std::size_t at = 5;
            while (at < e.size() && e[at] == ' ') ++at;
            if (e.compare(at, name.size() + 1, name + " ") == 0) return e;
        }
        return "";
    }
};

std::vector<Dump> dumps(const DriverRun& run) {
    std::vector<Dump> out;
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        if (DriverRun::eventOf(run.lines[i]).rfind("tree ", 0) != 0) continue;
        const double t = DriverRun::timeOf(run.lines[i]);
        if (out.empty() || out.back().time != t) out.push_back({t, i, {}});
    }
    for (auto& d : out) {
        std::vector<Node> all = letters::treeNodes(run, d.line);
        std::size_t n = 0;
        for (std::size_t i = d.line; i < run.lines.size() && DriverRun::timeOf(run.lines[i]) == d.time &&
                                     DriverRun::eventOf(run.lines[i]).rfind("tree ", 0) == 0;
             ++i)
            ++n;
        d.nodes.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(n, all.size())));
    }
    return out;
}

int frameIn(const std::string& treeLine) {
    auto at = treeLine.find(" frame=");
    return at == std::string::npos ? 0 : std::stoi(treeLine.substr(at + 7));
}

// The letter a gun's badge shows.
std::string gunLetter(const DriverRun& run, const Dump& d, int gun) {
    bool inGun = false, inBox = false;
    for (std::size_t i = d.line; i < run.lines.size() && DriverRun::timeOf(run.lines[i]) == d.time; ++i) {
        auto e = DriverRun::eventOf(run.lines[i]);
        std::size_t at = 5;
        while (at < e.size() && e[at] == ' ') ++at;
        std::string name = e.substr(at, e.find(' ', at) - at);
        if (name.rfind("gun_", 0) == 0) inGun = name == "gun_" + std::to_string(gun);
        if (inGun && name == "txtBox") inBox = true;
        auto text = e.find(" text=\"");
        if (inGun && inBox && text != std::string::npos && e.find("TextField") != std::string::npos)
            return e.substr(text + 7, e.size() - text - 8);
    }
    return "";
}

struct Game {
    std::map<int, double> gunY;      // centre of each gun's body
    std::map<int, double> balloonY;  // top of each balloon
};

Game readGame(const Dump& d) {
    Game g;
    for (const auto& n : d.nodes) {
        if (n.name.rfind("gun_", 0) == 0) g.gunY[std::stoi(n.name.substr(4))] = n.y + n.h / 2;
        if (n.name.rfind("balloon_", 0) == 0) g.balloonY[std::stoi(n.name.substr(8))] = n.y;
    }
    return g;
}

// How long to wait after the first tree before tapping `gun` so that its bullet meets `balloon`
// across the balloon's middle.
std::string waitToMeet(const Game& g, int gun, int balloon) {
    double ms = (g.balloonY.at(balloon) + 100 - g.gunY.at(gun)) / risePerMs - tapToHitMs;
    return "wait " + std::to_string(std::lround(ms)) + "\n";
}

std::string pagePath(const char* name) {
    pugi::xml_document pack;
    pack.load_file((std::string(ABCPLAY_SOURCE_DIR) + "/Assets/xml/data.xml").c_str());
    return pack.select_node(("//Asset[@name='" + std::string(name) + "']").c_str())
        .node()
        .attribute("path")
        .value();
}

std::string sound(const char* page) {
    return "sound play Assets/Audios/" + pagePath(page);
}

DriverRun runPop(const PopAppDir& app, const std::string& script) {
    return DriverRun::run({"--app-dir", app.path(), "--seed", "5"}, script);
}

class PopGame : public ::testing::Test {
  protected:
    // A first run finds where the balloons start; the runs after it repeat that start exactly.
    void SetUp() override {
        auto probe = runPop(app, startGame);
        ASSERT_EQ(probe.exitCode, 0) << probe.text();
        auto d = dumps(probe);
        ASSERT_EQ(d.size(), 1u) << probe.text();
        game = readGame(d[0]);
        ASSERT_EQ(game.gunY.size(), 4u) << probe.text();
        ASSERT_EQ(game.balloonY.size(), 4u) << probe.text();
        for (const auto& [n, y] : game.balloonY)
            if (first < 0 || y < game.balloonY.at(first)) first = n;
    }
    PopAppDir app;
    Game game;
    int first = -1;  // the balloon that reaches the guns first
};

TEST_F(PopGame, AShotAtTheMatchingBalloonBurstsItScoresAndRefillsTheGun) {
    const std::string gun = "gun_" + std::to_string(first), balloon = "balloon_" + std::to_string(first);
    auto run =
        runPop(app, startGame + waitToMeet(game, first, first) + "tap " + gun + "/bg\nwait 900\ntree\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    auto d = dumps(run);
    ASSERT_EQ(d.size(), 2u) << run.text();

    const int shot = run.indexOf(sound("whoosh"));
    ASSERT_GE(shot, 0) << run.text();
    const int pop = run.indexOf(sound("BalloonPop"), static_cast<std::size_t>(shot));
    ASSERT_GE(pop, 0) << run.text();
    // The hit test runs nine frames after the shot.
    EXPECT_NEAR(DriverRun::timeOf(run.lines[pop]) - DriverRun::timeOf(run.lines[shot]), 300, 40);
    EXPECT_FALSE(run.has(sound("BalloonMiss"))) << run.text();

    // After "HIT": one point, the burst at the gun, the balloon gone invisible, the gun at rest
    // with the next letter of the shuffled order (one no gun carried yet).
    EXPECT_EQ(d[1].find("scoreTxt")->text, "1") << run.text();
    EXPECT_NE(run.text().find("Blast"), std::string::npos) << run.text();
    EXPECT_NE(d[1].lineOf(run, balloon).find(" alpha=0 "), std::string::npos) << d[1].lineOf(run, balloon);
    EXPECT_EQ(frameIn(d[1].lineOf(run, gun)), 1);
    std::set<std::string> before;
    for (int n = 0; n < 4; ++n) before.insert(gunLetter(run, d[0], n));
    const std::string refill = gunLetter(run, d[1], first);
    EXPECT_FALSE(refill.empty());
    EXPECT_EQ(before.count(refill), 0u) << refill;
}

TEST_F(PopGame, AShotAtAnotherGunsBalloonIsAMissAndScoresNothing) {
    const int other = (first + 1) % 4;
    const std::string gun = "gun_" + std::to_string(other);
    auto run =
        runPop(app, startGame + waitToMeet(game, other, first) + "tap " + gun + "/bg\nwait 450\ntree\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    auto d = dumps(run);
    ASSERT_EQ(d.size(), 2u) << run.text();
    const int shot = run.indexOf(sound("whoosh"));
    ASSERT_GE(shot, 0) << run.text();
    const int miss = run.indexOf(sound("BalloonMiss"), static_cast<std::size_t>(shot));
    ASSERT_GE(miss, 0) << run.text();
    EXPECT_NEAR(DriverRun::timeOf(run.lines[miss]) - DriverRun::timeOf(run.lines[shot]), 300, 40);
    EXPECT_FALSE(run.has(sound("BalloonPop"))) << run.text();
    EXPECT_EQ(d[1].find("scoreTxt")->text, "0");
    // The miss animation plays; the balloon rises on, untouched.
    EXPECT_GE(frameIn(d[1].lineOf(run, gun)), 16) << d[1].lineOf(run, gun);
    EXPECT_NE(d[1].lineOf(run, "balloon_" + std::to_string(first)).find(" alpha=1 "), std::string::npos);
    EXPECT_EQ(gunLetter(run, d[1], other), gunLetter(run, d[0], other));
}

TEST_F(PopGame, AGunFiresOnlyFromRestTapsWhileItFiresDoNothing) {
    // Three taps in quick succession, then one after the gun is back at rest.
    auto run = runPop(app, startGame +
                               "tap gun_0/bg\ntap gun_0/bg\nwait 100\ntap gun_0/bg\ntree\n"
                               "wait 800\ntap gun_0/bg\nwait 100\ntree\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    auto shots = run.matching(sound("whoosh"));
    ASSERT_EQ(shots.size(), 2u) << run.text();
    auto d = dumps(run);
    ASSERT_EQ(d.size(), 3u);
    // Still in its first shot when the third tap came: frames run on, nothing restarted.
    EXPECT_GT(frameIn(d[1].lineOf(run, "gun_0")), 5) << d[1].lineOf(run, "gun_0");
    const int second =
        run.indexOf(sound("whoosh"), static_cast<std::size_t>(run.indexOf(sound("whoosh"))) + 1);
    EXPECT_GT(DriverRun::timeOf(run.lines[second]) - DriverRun::timeOf(*run.first(sound("whoosh"))), 500);
}

TEST(PopGameEnd, TheTimeEndsTheGameWithTheResultBoardAndItsSoundsAndReplayStartsAgain) {
    PopAppDir::Content content;
    content.time = "3";
    PopAppDir app(content);
    // Long enough for the three result sounds whatever the pack's recordings last.
    auto run = runPop(app, startGame + "wait 15000\ntree\ntap replayBtn\nwait 200\ntree\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    auto d = dumps(run);
    ASSERT_EQ(d.size(), 3u) << run.text();

    const int started = run.indexOf(sound("LoopMusicPopping"));
    ASSERT_GE(started, 0) << run.text();
    const int over = run.indexOf("log onGameOver...");
    ASSERT_GE(over, 0) << run.text();
    // Thirty ticks of 100 ms.
    EXPECT_NEAR(DriverRun::timeOf(run.lines[over]) - DriverRun::timeOf(run.lines[started]), 3000, 40);
    auto result = letters::paths(letters::played(run, static_cast<std::size_t>(started) + 1));
    ASSERT_GE(result.size(), 3u) << run.text();
    EXPECT_EQ(std::vector<std::string>(result.begin(), result.begin() + 3),
              (std::vector<std::string>{pagePath("PoppingTada"), pagePath("PoppingCongratulations"),
                                        pagePath("PoppingApplause")}));
    EXPECT_EQ(frameIn(d[1].lineOf(run, "gameBg")), 3);
    EXPECT_TRUE(d[1].find("banner"));
    for (const auto& n : d[1].nodes) {
        EXPECT_NE(n.name.rfind("gun_", 0), 0u) << n.name;
        EXPECT_NE(n.name.rfind("balloon_", 0), 0u) << n.name;
    }
    EXPECT_EQ(d[1].find("timeTxt")->text, "0 Secs");

    // Replay: the result sounds stop, a whole new game with its music, guns and balloons.
    const int replayed = run.indexOf(sound("LoopMusicPopping"), static_cast<std::size_t>(over));
    ASSERT_GE(replayed, 0) << run.text();
    EXPECT_EQ(frameIn(d[2].lineOf(run, "gameBg")), 2);
    EXPECT_FALSE(d[2].find("banner"));
    EXPECT_EQ(d[2].find("scoreTxt")->text, "0");
    for (int n = 0; n < 4; ++n) EXPECT_TRUE(d[2].find("gun_" + std::to_string(n))) << n;
    EXPECT_EQ(d[2].find("timeTxt")->text, "2 Secs");
}

TEST(PopGameExit, LeavingMidGameStopsTheClockAndEverySoundBeforeTheMenu) {
    PopAppDir::Content content;
    content.time = "4";
    PopAppDir app(content);
    // A shot is in the air (its whoosh playing) when the exit is confirmed.
    auto run = runPop(app, startGame + "wait 500\ntap gun_0/bg\ntap closeBtn\ntap yesBtn\nwait 6000\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    const int yes = run.indexOf("sound play Assets/Audios/" + pagePath("LoopMusicLetterRide"),
                                static_cast<std::size_t>(run.indexOf(sound("LoopMusicPopping"))));
    ASSERT_GE(yes, 0) << "the menu music comes back\n" << run.text();

    // Every channel started before the exit has ended or been stopped by then.
    std::set<int> open;
    for (int i = 0; i < yes; ++i) {
        auto e = DriverRun::eventOf(run.lines[i]);
        auto at = e.find("channel=");
        if (at == std::string::npos) continue;
        int channel = std::stoi(e.substr(at + 8));
        if (e.rfind("sound play", 0) == 0) open.insert(channel);
        if (e.rfind("sound end", 0) == 0 || e.rfind("sound stop", 0) == 0) open.erase(channel);
    }
    EXPECT_TRUE(open.empty()) << run.text();
    EXPECT_TRUE(run.has(sound("whoosh"))) << run.text();
    // The clock is stopped: the game never ends, nothing of it plays again.
    EXPECT_FALSE(run.has("log onGameOver...")) << run.text();
    for (std::size_t i = static_cast<std::size_t>(yes) + 1; i < run.lines.size(); ++i)
        EXPECT_EQ(DriverRun::eventOf(run.lines[i]).rfind("sound play", 0), std::string::npos) << run.lines[i];
}

}  // namespace
