/*
 * Scenario tests that run the app through DriverRun with a text script and judge it by the timed
 * lines it prints: sounds, log entries and tree snapshots. Item positions are not known
 * beforehand, so several tests first make a probe run that prints the tree, then build the drags
 * of a second run from those nodes. This works because drive() passes the same seed to both runs.
 * Tests about progress also hand one DataDir to successive runs, so that what the first stores
 * reaches the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "support/DriverRun.h"
#include "support/RideAppDir.h"
#include "support/RideRun.h"

// The letter ride through the driver over the ride fixture: ten letters A to J in two sets of
// five (A has two pictured words, B is not eligible for games, C has five words).

namespace {

using letters::Node;
using letters::node;
using letters::treeNodes;

// One beat at 30 frames a second, about 33.33 ms; the drive lengths below are counted in these
// beats.
constexpr double frameMs = 1000.0 / 30;
// Probe and real run must share this seed, or the positions read from the probe would not fit the
// items of the second run.
const std::vector<std::string> seed = {"--seed", "7"};

// A temporary store directory that lives as long as the object. Declare it before the runs that
// use it and keep it in scope until the last of them, since the destructor deletes the directory
// with its contents.
class DataDir {
  public:
    DataDir() {
        std::random_device rd;
        // The random suffix keeps tests that run at the same time from sharing a store.
        dir_ = std::filesystem::temp_directory_path() / ("abcplay-ride-data-" + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
    }
    ~DataDir() {
        // The error_code overload reports a failed removal through ec instead of throwing, which
        // matters because an exception leaving a destructor ends the process.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string path() const { return dir_.string(); }

  private:
    std::filesystem::path dir_;
};

// Runs the script on the given app with the fixed seed. With an empty dataDir the --data-dir
// option is left out altogether rather than passed as an empty path.
DriverRun drive(const RideAppDir& app, const std::string& script, const std::string& dataDir = "") {
    std::vector<std::string> options = {"--app-dir", app.path()};
    options.insert(options.end(), seed.begin(), seed.end());
    if (!dataDir.empty()) {
        options.push_back("--data-dir");
        options.push_back(dataDir);
    }
    return DriverRun::run(options, script);
}

// Time in ms of the first line at or after index from that matches the prefix, or -1 when there is
// none. Callers that subtract two of these times check first that the lines exist, as -1 would
// give a plausible but false length.
double timeOfFirst(const DriverRun& run, const std::string& prefix, std::size_t from = 0) {
    auto line = run.first(prefix, from);
    return line ? DriverRun::timeOf(*line) : -1;
}

std::size_t count(const DriverRun& run, const std::string& prefix) {
    return run.matching(prefix).size();
}

// The script that plays one whole game from the menu: a first run finds the scattered items.
std::string wholeGame(const RideAppDir& app) {
    std::string toScatter = std::string(ride::startGame) + ride::untilScattered;
    auto probe = drive(app, toScatter + "tree\n");
    EXPECT_EQ(probe.exitCode, 0) << probe.text();
    return toScatter + ride::dragAllHome(treeNodes(probe)) + "wait 1500\n";
}

TEST(LetterRide, FirstDriveStopsAfter193FramesAndTheReplayAfter392) {
    RideAppDir app;
    std::string game = wholeGame(app);
    // 392 beats last about 13067 ms, so waiting 14000 ms leaves the replay time to reach its own
    // WatchOut sound.
    auto run = drive(app, game + "tap replayBtn\nwait 14000\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();

    const std::string consignment = "sound play Assets/Audios/Ride/Consignment.mp3";
    const std::string watchOut = "sound play Assets/Audios/Ride/WatchOut.mp3";
    ASSERT_EQ(count(run, consignment), 2u) << run.text();
    ASSERT_EQ(count(run, watchOut), 2u) << run.text();
    // Searching from one line past the first Consignment finds the replay's, and that index then
    // keeps the first game's sounds out of the second measurement.
    int second = run.indexOf(consignment, static_cast<std::size_t>(run.indexOf(consignment)) + 1);
    double drives[2] = {timeOfFirst(run, watchOut) - timeOfFirst(run, consignment),
                        timeOfFirst(run, watchOut, second) - timeOfFirst(run, consignment, second)};
    // The stop comes on the 193rd (392nd) beat after the start, whatever the start's phase.
    EXPECT_GT(drives[0], 192 * frameMs);
    // In numbers, the first drive must last more than 6400 ms and at most about 6434 ms, the
    // replay more than 13033 ms and at most about 13068 ms. One beat more or less falls outside.
    EXPECT_LE(drives[0], 193 * frameMs + 1);
    EXPECT_GT(drives[1], 391 * frameMs);
    EXPECT_LE(drives[1], 392 * frameMs + 1);
}

TEST(LetterRide, EachSlotLabelAppearsAsItsLetterIsSpoken) {
    RideAppDir app;
    std::string script = ride::startGame;
    // Twenty snapshots 150 ms apart cover three seconds, so labels are caught while they are still
    // appearing and not just at the end.
    for (int i = 0; i < 20; ++i) script += "wait 150\ntree truck\n";
    auto run = drive(app, script);
    ASSERT_EQ(run.exitCode, 0) << run.text();

    const std::vector<std::string> spoken = {"A", "B", "C", "D", "E"};
    const auto sounds = letters::played(run);
    std::size_t snapshots = 0;
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        // rfind with position 0 is a starts-with test: it picks the head line of each truck
        // snapshot and passes over the lines of its children.
        if (DriverRun::eventOf(run.lines[i]).rfind("tree truck ", 0) != 0) continue;
        ++snapshots;
        const double at = DriverRun::timeOf(run.lines[i]);
        // Letter sounds up to and including the snapshot's time. This is the number of labels the
        // truck must show: after A and B have been spoken, exactly txtBox_0 and txtBox_1.
        std::size_t heard = 0;
        for (const auto& s : sounds)
            if (s.time <= at && s.path.rfind("Letters/", 0) == 0) ++heard;
        // This snapshot's labels, each followed by its text field.
        auto nodes = treeNodes(run, i);
        std::vector<std::string> labels, texts;
        // Starts at 1 to skip the truck itself and ends at the next node of depth 0, which no
        // longer belongs to this truck.
        for (std::size_t k = 1; k < nodes.size() && nodes[k].depth > 0; ++k) {
            if (nodes[k].name.rfind("txtBox_", 0) != 0) continue;
            labels.push_back(nodes[k].name);
            texts.push_back(k + 1 < nodes.size() ? nodes[k + 1].text : "");
        }
        // Must stop the test on a mismatch, because the loop below assumes that the labels match
        // the spoken letters one to one.
        ASSERT_EQ(labels.size(), heard) << "at " << at << "\n" << run.text();
        for (std::size_t k = 0; k < labels.size(); ++k) {
            EXPECT_EQ(labels[k], "txtBox_" + std::to_string(k));
            EXPECT_EQ(texts[k], spoken[k]);
        }
    }
    // Without this count the loop above would also pass if no snapshot had been recognised.
    EXPECT_EQ(snapshots, 20u);
    EXPECT_EQ(count(run, "sound play Assets/Audios/Letters/"), 5u);
}

TEST(LetterRide, ItemsComeFromEveryLetterOfTheSetWithUpToThreePictures) {
    RideAppDir app;
    auto run = drive(app, std::string(ride::startGame) + ride::untilScattered + "tree\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    auto nodes = treeNodes(run);
    std::vector<std::string> names;
    for (const auto& item : ride::items(nodes)) names.push_back(item.name);
    // Sorted so that the comparison does not depend on the order in which the items lie in the
    // tree.
    std::sort(names.begin(), names.end());
    // A: tile and two pictures; B (not eligible): its tile alone; C (five words): three pictures;
    // D and E: one word each.
    EXPECT_EQ(names, (std::vector<std::string>{"word_0_0", "word_0_1", "word_0_2", "word_1_0", "word_2_0",
                                               "word_2_1", "word_2_2", "word_2_3", "word_3_0", "word_3_1",
                                               "word_4_0", "word_4_1"}));
    // Each one flew to a scatter point of its own.
    std::set<std::pair<double, double>> places;
    // A set drops equal pairs, so two items on the same point would make it smaller than the list
    // of names.
    for (const auto& item : ride::items(nodes)) places.insert({item.x, item.y});
    EXPECT_EQ(places.size(), names.size());
    EXPECT_EQ(count(run, "sound play Assets/Audios/Ride/Poke.mp3"), names.size());

    // C's pictures speak its first three words when pressed.
    auto spoken = drive(app, std::string(ride::startGame) + ride::untilScattered +
                                 "tap word_2_1\nwait 500\ntap word_2_2\nwait 500\ntap word_2_3\nwait 500\n");
    ASSERT_EQ(spoken.exitCode, 0) << spoken.text();
    std::vector<std::string> words;
    for (const auto& s : letters::played(spoken))
        if (s.path.rfind("Words/", 0) == 0) words.push_back(s.path);
    EXPECT_EQ(words, (std::vector<std::string>{"Words/c1.mp3", "Words/c2.mp3", "Words/c3.mp3"}));
}

TEST(LetterRide, ACorrectDropLandsAndAWrongOneSlidesBack) {
    RideAppDir app;
    std::string toScatter = std::string(ride::startGame) + ride::untilScattered;
    auto probe = drive(app, toScatter + "tree\n");
    ASSERT_EQ(probe.exitCode, 0) << probe.text();
    auto nodes = treeNodes(probe);
    auto tile = node(nodes, "word_1_0");
    auto picture = node(nodes, "word_0_1");
    ASSERT_TRUE(tile && picture) << probe.text();

    // Wrong: B's tile on slot 2. Right: on the line between slots 0 and 1, overlapping both, for
    // A's picture; then B's tile on its own slot.
    std::string script = toScatter + ride::dragOnto(nodes, *tile, 2) + "wait 700\ntree word_1_0\n" +
                         ride::dragOnto(nodes, *picture, 0, 43, 0) + "wait 300\ntree word_0_1\nwait 800\n" +
                         ride::dragOnto(nodes, *tile, 1) + "wait 300\ntree word_1_0\nwait 800\ntree truck\n";
    auto run = drive(app, script);
    ASSERT_EQ(run.exitCode, 0) << run.text();

    // The snapshot taken 700 ms after the wrong drop, by when the tile must be exactly where the
    // probe saw it.
    auto back = treeNodes(run, letters::after(run, "sound play Assets/Audios/Ride/Incorrect.mp3"));
    auto returned = node(back, "word_1_0");
    ASSERT_TRUE(returned) << run.text();
    EXPECT_DOUBLE_EQ(returned->x, tile->x);
    EXPECT_DOUBLE_EQ(returned->y, tile->y);

    EXPECT_EQ(count(run, "sound play Assets/Audios/Ride/Correct.mp3"), 2u) << run.text();
    EXPECT_EQ(count(run, "sound play Assets/Audios/Ride/Incorrect.mp3"), 1u) << run.text();
    // Landing: on the way into the truck, gone a second after the drop.
    auto landing = treeNodes(run, letters::after(run, "sound play Assets/Audios/Ride/Correct.mp3", 2));
    auto landingTile = node(landing, "word_1_0");
    ASSERT_TRUE(landingTile) << run.text();
    auto box = node(nodes, "hitBox_1");
    auto truck = node(nodes, "truck");
    EXPECT_DOUBLE_EQ(landingTile->y, truck->y + 100);
    // The slot's x less the truck's x gives its place within the truck; half the difference of the
    // widths centres the tile on the slot, and 12 is added to that. Slot and truck come from the
    // probe, taken before any drag.
    EXPECT_NEAR(landingTile->x, box->x - truck->x + (box->w - landingTile->w) / 2 + 12, 0.01);

    auto final = treeNodes(run, static_cast<std::size_t>(run.indexOf("tree truck ")));
    EXPECT_FALSE(node(final, "word_1_0"));
    EXPECT_FALSE(node(final, "word_0_1"));
    // B's label is fully shown once its tile is in; the others stay hidden (A's dimmed).
    auto b = node(final, "txtBox_1");
    ASSERT_TRUE(b);
    // Reads the opacity of a named object from the raw lines of the last snapshot. The 6 skips the
    // text "alpha=", and stod stops at the first character after the number. An absent object
    // gives -1, which none of the expected values equals.
    auto alpha = [&](const std::string& name) {
        for (std::size_t i = static_cast<std::size_t>(run.indexOf("tree truck ")); i < run.lines.size();
             ++i) {
            std::string e = DriverRun::eventOf(run.lines[i]);
            if (e.find(" " + name + " ") != std::string::npos) {
                auto at = e.find("alpha=");
                return std::stod(e.substr(at + 6));
            }
        }
        return -1.0;
    };
    EXPECT_DOUBLE_EQ(alpha("txtBox_1"), 1);
    // Slot 0 has received one picture but not its tile, hence 0.3; slot 2 was offered only the
    // wrong tile, hence 0.
    EXPECT_DOUBLE_EQ(alpha("txtBox_0"), 0.3);
    EXPECT_DOUBLE_EQ(alpha("txtBox_2"), 0);
}

TEST(LetterRide, AWholeGameOpensTheResultOnceAndTheNextRunPlaysTheNextSet) {
    RideAppDir app;
    DataDir data;
    // The probe inside wholeGame gets no data directory, so the store in data is still empty when
    // the real game starts.
    std::string game = wholeGame(app);
    auto run = drive(app, game + "tree\n", data.path());
    ASSERT_EQ(run.exitCode, 0) << run.text();

    // The last drops come 200 ms apart, within the removal second: one result all the same.
    EXPECT_EQ(count(run, "sound play Assets/Audios/Ride/Correct.mp3"), 12u) << run.text();
    EXPECT_EQ(count(run, "log onGameOver..."), 1u) << run.text();
    EXPECT_EQ(count(run, "sound play Assets/Audios/Ride/TaDa.mp3"), 1u);
    // Comparing the whole list proves a single save as well as its content: the set counter has
    // gone from 0 to 1.
    EXPECT_EQ(run.matching("log saving Data"), (std::vector<std::string>{"log saving Data 1 false"}));
    auto result = treeNodes(run, static_cast<std::size_t>(run.indexOf("log onGameOver...")));
    for (const char* shown : {"rideStar", "replayBtn", "thanksIcon"}) {
        auto n = node(result, shown);
        ASSERT_TRUE(n) << shown;
        EXPECT_TRUE(n->visible) << shown;
    }
    // Another object at depth 0 or 1 closing the tree would fail here; deeper nodes are accepted.
    EXPECT_TRUE(result.back().name == "thanksIcon" || result.back().depth > 1);

    // A new run over the same store plays letters 6 to 10.
    auto next = drive(app, std::string(ride::startGame) + "wait 4000\n", data.path());
    ASSERT_EQ(next.exitCode, 0) << next.text();
    EXPECT_TRUE(next.has("log got SO savedData 1 false")) << next.text();
    std::vector<std::string> letters;
    for (const auto& s : letters::played(next))
        if (s.path.rfind("Letters/", 0) == 0) letters.push_back(s.path);
    // The stored counter 1 selects the second set, and the list comparison checks the order of its
    // letters too.
    EXPECT_EQ(letters,
              (std::vector<std::string>{"Letters/F_name.mp3", "Letters/G_name.mp3", "Letters/H_name.mp3",
                                        "Letters/I_name.mp3", "Letters/J_name.mp3"}));
}

TEST(LetterRide, LeavingMidGameStoresNothingAndTheNextVisitPlaysTheSameSet) {
    RideAppDir app;
    DataDir data;
    // Printing menu_4 right after the exit puts a time mark in the output. The 9000 ms that follow
    // give a timer left over from the closed game the chance to show itself by a sound.
    auto left = drive(app,
                      std::string(ride::startGame) +
                          "wait 8000\ntap closeBtn\nwait 100\ntap yesBtn\ntree menu_4\nwait 9000\n",
                      data.path());
    ASSERT_EQ(left.exitCode, 0) << left.text();
    EXPECT_FALSE(left.has("log saving Data")) << left.text();
    // Back on the menu: its music again, and nothing of the closed game after the exit.
    ASSERT_TRUE(left.has("sound play Assets/Audios/Ride/Poke.mp3")) << "left before the scatter";
    // If the menu did not come back this is -1, and the game's earlier sounds then count as after
    // the exit and fail the comparison.
    const double exitAt = timeOfFirst(left, "tree menu_4");
    // A set, because the menu music may start more than once.
    std::set<std::string> afterExit;
    for (const auto& s : letters::played(left))
        if (s.time >= exitAt) afterExit.insert(s.path);
    EXPECT_EQ(afterExit, std::set<std::string>{"Music/menu.mp3"}) << left.text();

    auto again = drive(app, std::string(ride::startGame) + "wait 1000\n", data.path());
    ASSERT_EQ(again.exitCode, 0) << again.text();
    EXPECT_TRUE(again.has("sound play Assets/Audios/Letters/A_name.mp3")) << again.text();
}

TEST(LetterRide, TheStoredCounterPicksTheSetModuloTheirNumber) {
    RideAppDir app;
    DataDir data;
    {
        // The inner block closes the stream, so the file is completely written before the app
        // starts and reads it.
        std::ofstream store(std::filesystem::path(data.path()) / "flash.json");
        store << R"({"letterId": 3, "completedLetter": 0, "feedbacked": false})";
    }
    auto run = drive(app, std::string(ride::startGame) + "wait 1000\n", data.path());
    ASSERT_EQ(run.exitCode, 0) << run.text();
    // Set count 3 of two sets is the second set.
    EXPECT_TRUE(run.has("sound play Assets/Audios/Letters/F_name.mp3")) << run.text();
    // The counter is 3 and there are two sets: 3 modulo 2 is 1, the second set, so A must not be
    // heard.
    EXPECT_FALSE(run.has("sound play Assets/Audios/Letters/A_name.mp3"));
}

}  // namespace
