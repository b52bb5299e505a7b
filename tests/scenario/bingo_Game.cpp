/*
 * Plays bingo games through the driver and checks the event log: which letters are asked, which
 * sounds play, where the pointer stands, and what the result, replay, relearn and exit paths do.
 * The seed fixes a game, so tests that need the right boxes learn them first for the same options.
 * They then play a plan in which `c` is a right answer, `w` a wrong tap followed by the right one,
 * and `l` a question lost by two wrong taps. The helpers at the top turn logged lines into letter
 * numbers, sound names and boxes for the tests to compare.
 */
#include <gtest/gtest.h>

#include <map>
#include <pugixml.hpp>
#include <sstream>

#include "support/BingoRun.h"
#include "support/DriverRun.h"
#include "support/LettersRun.h"

// Whole bingo games of the shipped pack through the driver, each with its own seed.

namespace {

using bingo::answerOf;
using bingo::play;
using bingo::playedUnder;

// The letters' names as the shipped pack speaks them, in game-list order.
std::vector<std::string> letterNames() {
    pugi::xml_document pack;
    EXPECT_TRUE(pack.load_file((std::string(ABCPLAY_SOURCE_DIR) + "/Assets/xml/data.xml").c_str()));
    std::vector<std::string> out;
    // A letter without the element still adds an empty name, since pugixml gives an empty value
    // for a missing child. Positions therefore stay in step with the letter numbers in the log.
    for (auto x : pack.select_nodes("//Letter"))
        out.push_back(x.node().child("Audios").child_value("AudioLetter"));
    return out;
}

// The shuffle that the run logged for its `n`-th game (from 1).
std::vector<int> letterOrder(const DriverRun& run, int n = 1) {
    const std::string marker = "log bingo new game: letter order ";
    std::vector<int> out;
    for (const auto& e : run.events()) {
        // `n` counts down only on lines that carry the marker, so it is 0 at the wanted one and
        // negative afterwards. With `n` = 2 the first shuffle brings it to 1 and is skipped, and
        // the second is read. The result stays empty if fewer games were logged.
        if (e.rfind(marker, 0) != 0 || --n != 0) continue;
        std::stringstream in(e.substr(marker.size()));
        std::string number;
        while (std::getline(in, number, ',')) out.push_back(std::stoi(number));
    }
    return out;
}

// The letter number is the last word of the question's log line. The colon in the marker keeps
// question 1 from matching question 10, and -1 means that the question was not logged.
int answerLetter(const DriverRun& run, int q) {
    const std::string marker = "log bingo question " + std::to_string(q) + ": ";
    for (const auto& e : run.events()) {
        if (e.rfind(marker, 0) == 0) return std::stoi(e.substr(e.rfind(' ') + 1));
    }
    return -1;
}

// Entries of the explanation that the run's `n`-th "loop all=" line announced.
std::vector<std::string> explanation(const DriverRun& run, int n = 1) {
    std::vector<std::string> out;
    for (const auto& e : run.events()) {
        if (e.rfind("log loop all=", 0) != 0 || --n != 0) continue;
        // The value of `all=` ends at the next space, and the comma-separated entries start right
        // after it.
        std::stringstream in(e.substr(e.find(' ', std::string("log loop all=").size()) + 1));
        std::string entry;
        while (std::getline(in, entry, ',')) out.push_back(entry);
    }
    return out;
}

TEST(BingoGame, ShippedGameAsksFromTheShuffleCountsFeedbackAndSpeaksTheMediumResult) {
    const std::vector<std::string> options = {"--seed", "5"};
    // The long wait at the end lets the spoken result play out, because its whole list of sounds
    // is compared below.
    auto run = DriverRun::run(options, play(bingo::answers(options, 5), "lwcwc") + "wait 20000\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    const auto names = letterNames();
    const auto order = letterOrder(run);
    ASSERT_EQ(order.size(), names.size()) << run.text();

    // Question 1 draws entries 4 to 7 of the fresh shuffle, box by box; question 2 the next four.
    const int a1 = answerOf(run, 1), a2 = answerOf(run, 2);
    // `answerOf` counts boxes from 1 and gives 0 for a question that was not asked, which would
    // point at the wrong shuffle entry below. Box 3 of question 1 is entry 3 + 3 = 6, and box 1 of
    // question 2 is entry 7 + 1 = 8.
    ASSERT_GT(a1, 0);
    ASSERT_GT(a2, 0);
    EXPECT_EQ(answerLetter(run, 1), order[3 + a1]);
    EXPECT_EQ(answerLetter(run, 2), order[7 + a2]);
    // The lost first question loops two entries per box, a lead-in and the letter's name, eight in
    // all. The shuffle gives the letter number, which in turn picks the name from the pack.
    std::vector<std::string> looped;
    for (int k = 0; k < 4; ++k) {
        looped.push_back("BingoSounds/ThisIs.mp3");
        looped.push_back(names[static_cast<std::size_t>(order[4 + k])]);
    }
    EXPECT_EQ(explanation(run), looped);

    // The spoken question names the answer's letter after the chime.
    auto q1 = letters::played(run, static_cast<std::size_t>(run.indexOf("log bingo question 1")));
    ASSERT_GE(q1.size(), 3u);
    EXPECT_EQ(q1[0].path, "Music/QuestStart.mp3");
    EXPECT_EQ(q1[1].path, "BingoSounds/TaptheLetter.mp3");
    EXPECT_EQ(q1[2].path, names[static_cast<std::size_t>(answerLetter(run, 1))]);

    // First wrong taps hear WrongSelection_1 until a question is lost; correct answers 2, 3, ...
    EXPECT_EQ(playedUnder(run, "Bingo/WrongSelection_"),
              (std::vector<std::string>{"Bingo/WrongSelection_1.mp3", "Bingo/WrongSelection_2.mp3",
                                        "Bingo/WrongSelection_2.mp3"}));
    EXPECT_EQ(playedUnder(run, "Bingo/CorrectSelection_"),
              (std::vector<std::string>{"Bingo/CorrectSelection_2.mp3", "Bingo/CorrectSelection_3.mp3",
                                        "Bingo/CorrectSelection_4.mp3", "Bingo/CorrectSelection_5.mp3"}));
    EXPECT_EQ(answerOf(run, 6), 0) << "the shipped file has five questions";

    // Four right answers: the medium tier with the score file for four.
    auto result = letters::paths(letters::played(
        run, static_cast<std::size_t>(run.indexOf("sound play Assets/Audios/Music/TaDa.mp3"))));
    EXPECT_EQ(result, (std::vector<std::string>{"Music/TaDa.mp3", "BingoSounds/GO3GoodJob.mp3",
                                                "BingoSounds/N4.mp3", "BingoSounds/BingoStars.mp3",
                                                "BingoSounds/GO3ButYouCan.mp3", "Music/Applause.mp3"}));
}

// Which answer box shows its pointer, sampled just after each entry of the explanation of the lost
// question `question` starts (the last letter of `plan`).
std::vector<int> pointedBoxes(const std::vector<std::string>& options, const std::string& plan) {
    // `plan` must not be empty, and its last letter is not read: that question is always lost here
    // by two taps on a wrong box. The earlier letters are played as given, so "ccccl" wins four
    // questions and loses the fifth.
    const auto answers = bingo::answers(options, static_cast<int>(plan.size()));
    const std::string lead = play(answers, plan.substr(0, plan.size() - 1));
    const std::string wrong = "tap bingoBox_" + std::to_string(bingo::wrongBox(answers.back())) + "\n";
    const std::string upToLoss = lead + wrong + "wait " + bingo::afterWrong + wrong;
    // This first run only finds out when each entry starts. The second run below repeats the same
    // script with the same options, so the times hold for it too.
    auto first = DriverRun::run(options, upToLoss + "wait 22000\n");
    const int from = first.indexOf("log loop all=");
    EXPECT_GE(from, 0) << first.text();
    // A GoogleTest ASSERT can't be used in a function that returns a value, so the failure is
    // recorded above and the function leaves by hand.
    if (from < 0) return {};
    // The second wrong tap ends where its sound starts, just before "LetMeExplain"; sample from there.
    const int letMe = first.indexOf("sound play Assets/Audios/Bingo/LetMeExplain.mp3");
    int tapped = letMe;
    while (tapped > 0 &&
           first.lines[static_cast<std::size_t>(tapped)].find("Effects/Incorrect.mp3") == std::string::npos)
        --tapped;
    EXPECT_GT(tapped, 0) << first.text();
    // A failed search has already been reported but does not stop the function, so the index is
    // kept from going below zero.
    double now = DriverRun::timeOf(first.lines[static_cast<std::size_t>(std::max(tapped, 0))]);
    std::string probe = upToLoss;
    for (const auto& p : letters::played(first, static_cast<std::size_t>(from))) {
        if (p.path.rfind("Music/QuestStart", 0) == 0 || p.path.rfind("Music/TaDa", 0) == 0) break;
        // Each wait runs from the previous sample to 40 after the next entry starts. With `now` at
        // 1000 and entries at 1500 and 2600, the waits are 540 and 1100, so the samples fall at
        // 1540 and 2640. The loop ends at the chime of the next question or the result's fanfare,
        // which are not part of the explanation.
        probe += "wait " + std::to_string(static_cast<int>(p.time - now) + 40) + "\n";
        now = p.time + 40;
        for (int k = 1; k <= 4; ++k) probe += "tree bingoBox_" + std::to_string(k) + "\n";
    }
    auto run = DriverRun::run(options, probe);
    EXPECT_EQ(run.exitCode, 0) << run.text();
    std::vector<int> out;
    // `box` is the box whose subtree is being read, and `shown` the box whose pointer was seen in
    // the current sample. Boxes are dumped in the order 1 to 4, so the marker line of box 4 closes
    // a sample. A sample with no visible pointer gives 0.
    int box = 0, shown = 0;
    for (const auto& e : run.events()) {
        if (e.rfind("tree ", 0) != 0) continue;
        // The box number is the single character after the 14 characters of "tree bingoBox_".
        if (e.rfind("tree bingoBox_", 0) == 0) box = std::stoi(e.substr(14, 1));
        const bool marker = e.find(" CheckMarker ") != std::string::npos;
        // Being visible is not enough: the marker counts as the pointer only while it is on frame
        // 3.
        if (marker && e.find("visible=1") != std::string::npos && e.find("frame=3/") != std::string::npos)
            shown = box;
        if (marker && box == 4) {
            out.push_back(shown);
            shown = 0;
        }
    }
    return out;
}

// Question 1 explains in the letter form: a lead-in and a letter per box, each box pointed at from
// its own letter on.
TEST(BingoGame, LetterFormExplanationPointsAtEachBoxFromItsLetterOn) {
    // The eight samples alternate lead-in and letter. Box 1 is already pointed at during its
    // lead-in, but the lead-in of box 2 still shows box 1, and the pointer moves on with the
    // fourth entry, the letter of box 2.
    EXPECT_EQ(pointedBoxes({"--seed", "11"}, "l"), (std::vector<int>{1, 1, 1, 2, 2, 3, 3, 4}));
}

// Question 5 explains in the mixed form: three entries per box.
TEST(BingoGame, MixedFormExplanationPointsAtEachBoxForItsThreeEntries) {
    // Four right answers lead to question 5. Here the pointer moves with the first of a box's
    // three entries, so no box lags behind as in the letter form.
    EXPECT_EQ(pointedBoxes({"--seed", "12"}, "ccccl"),
              (std::vector<int>{1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}));
}

// Seeds 15 and 18 first draw the last and the first letter for question 4, so the redraw is what
// keeps the answer off the edges; seed 2 draws an inner letter at once.
TEST(BingoGame, NeighbourQuestionNeverHasTheFirstOrLastLetterForAnswer) {
    int redraws = 0;
    for (const char* seed : {"2", "15", "18"}) {
        const std::vector<std::string> options = {"--seed", seed};
        // Three right answers bring up question 4, and the wait leaves time for it to be asked and
        // logged.
        auto run = DriverRun::run(options, play(bingo::answers(options, 4), "ccc") + "wait 3000\n");
        ASSERT_EQ(run.exitCode, 0) << run.text();
        const int letter = answerLetter(run, 4);
        // A question that was not logged gives -1, which would slip through the two checks for the
        // edge letters 0 and 25.
        ASSERT_GE(letter, 0) << run.text();
        EXPECT_NE(letter, 0) << seed;
        EXPECT_NE(letter, 25) << seed;
        for (const auto& line : run.matching("log returning due to first or last ")) {
            const int redrawn =
                std::stoi(line.substr(std::string("log returning due to first or last ").size()));
            // Only an edge letter may be refused; an inner one logged here would mean that the
            // redraw rejects too much.
            EXPECT_TRUE(redrawn == 0 || redrawn == 25) << line;
            ++redraws;
        }
    }
    // Without this count the test could pass on seeds that never reach the redraw. If a change to
    // the shuffle makes it fail, seeds that draw an edge letter have to be found again.
    EXPECT_GE(redraws, 2) << "no seed drew an edge letter: the redraw went untried";
}

TEST(BingoGame, LostGameSpeaksTheLowResultThenReplayStartsAFreshGameAtOnce) {
    const std::vector<std::string> options = {"--seed", "8"};
    // The first dump shows the result screen and the second the new game. The wait of 1100 between
    // them is just longer than the 1050 or so that the first question of the replay is expected to
    // take.
    auto run = DriverRun::run(options, play(bingo::answers(options, 5), "lllll") +
                                           "wait 1000\ntree\ntap replayBtn\nwait 1100\ntree\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    const auto over = static_cast<std::size_t>(run.indexOf("sound play Assets/Audios/Music/TaDa.mp3"));
    auto result = letters::played(run, over);
    ASSERT_GE(result.size(), 2u) << run.text();
    EXPECT_EQ(result[0].path, "Music/TaDa.mp3");
    EXPECT_EQ(result[1].path, "BingoSounds/GO4GoodTry.mp3");
    EXPECT_EQ(playedUnder(run, "BingoSounds/N").size(), 0u) << "no score file without a right answer";

    auto nodes = letters::treeNodes(run);
    auto stars = letters::node(nodes, "stars");
    auto monsters = letters::node(nodes, "monsters");
    ASSERT_TRUE(stars && monsters) << run.text();
    EXPECT_FALSE(stars->visible);
    EXPECT_TRUE(monsters->visible);
    EXPECT_DOUBLE_EQ(monsters->y, 350);
    // For five lost questions the width is 34 * 5 - 2 = 168, so x is (600 - 168) / 2 = 216, which
    // centres the row in a width of 600.
    EXPECT_DOUBLE_EQ(monsters->w, 34 * 5 - 2);
    EXPECT_DOUBLE_EQ(monsters->x, (600 - monsters->w) / 2);

    // Replay cuts the result short and asks question 1 of a new shuffle after the question change.
    const auto replay = static_cast<std::size_t>(run.indexOf("tree ", over) + 1);
    const auto replayed = static_cast<std::size_t>(run.indexOf("tree ", run.indexOf("sound stop", replay)));
    EXPECT_TRUE(run.first("sound stop", over)) << run.text();
    ASSERT_EQ(letterOrder(run, 2).size(), 26u) << run.text();
    auto again = run.first("log bingo question 1:", replay);
    ASSERT_TRUE(again) << run.text();
    // The dump came right before the tap on replay, so its time stands for the tap's.
    EXPECT_NEAR(DriverRun::timeOf(*again) - DriverRun::timeOf(run.lines[replay]), 1000 + 50, 40);
    auto after = letters::treeNodes(run, replayed);
    EXPECT_FALSE(letters::node(after, "stars")->visible);
    EXPECT_FALSE(letters::node(after, "monsters")->visible);
    // The row of monsters is back at 950 from the 350 it had on the result screen.
    EXPECT_DOUBLE_EQ(letters::node(after, "monsters")->y, 950);
    EXPECT_FALSE(letters::node(after, "gameOverScreen"));
}

TEST(BingoGame, RelearnSilencesTheResultAndOpensTheLetterGrid) {
    const std::vector<std::string> options = {"--seed", "4"};
    auto run = DriverRun::run(options, play(bingo::answers(options, 5), "ccccc") +
                                           "wait 1500\ntap reLearnBtn\nwait 3000\ntree gridContainer\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    const int over = run.indexOf("sound play Assets/Audios/Music/TaDa.mp3");
    // The search starts at the fanfare, so an earlier stop during the game is not mistaken for the
    // one made by the tap.
    ASSERT_GE(over, 0) << run.text();
    // The relearn tap stops the result list.
    const int stop = run.indexOf("sound stop", static_cast<std::size_t>(over));
    ASSERT_GE(stop, 0) << run.text();
    const auto later = letters::played(run, static_cast<std::size_t>(stop));
    for (const auto& p : later) {
        EXPECT_EQ(p.path.rfind("BingoSounds/", 0), std::string::npos) << p.path;
        EXPECT_NE(p.path, "Music/Menu.mp3") << "relearn goes past the menu";
    }
    int grid = 0;
    // Each name that starts with "grid_" adds 1, and the grid needs one for each of the 26
    // letters.
    for (const auto& n : letters::treeNodes(run)) grid += n.name.rfind("grid_", 0) == 0;
    EXPECT_EQ(grid, 26) << run.text();
}

TEST(BingoGame, ExitDuringLetMeExplainLeavesTheMenuSilent) {
    const std::vector<std::string> options = {"--seed", "6"};
    const std::string script = bingo::startGame;
    // A short run with the same seed gives the answer to question 1, so that the real run can tap
    // a wrong box twice.
    const int answer = answerOf(DriverRun::run(options, script), 1);
    ASSERT_GT(answer, 0);
    const std::string wrong = "tap bingoBox_" + std::to_string(bingo::wrongBox(answer)) + "\n";
    // The dialog is opened 700 after the losing tap and confirmed 200 later. The 20000 that follow
    // give a leftover explanation or next question time to show up in the log.
    auto run = DriverRun::run(options, script + wrong + "wait " + bingo::afterWrong + wrong +
                                           "wait 700\ntap closeBtn\nwait 200\n"
                                           "tap exitAlert/yesBtn\nwait 20000\ntree\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    // This is the line of "LetMeExplain", not of the confirmation, so the checks below also cover
    // the time when the dialog was open.
    const int yes = run.indexOf("sound play Assets/Audios/Bingo/LetMeExplain.mp3");
    ASSERT_GE(yes, 0) << run.text();
    // After the confirmation only the menu music plays again.
    auto after = letters::played(run, static_cast<std::size_t>(yes) + 1);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(after.empty()) << run.text();
    for (const auto& p : after) EXPECT_EQ(p.path, "Music/Menu.mp3");
    EXPECT_FALSE(run.has("log loop all=")) << "no explanation after the exit";
    EXPECT_FALSE(run.has("log bingo question 2")) << "no next question after the exit";
}

TEST(BingoGame, TwoBackPressesOpenTwoDialogsEachClosedByItsCancel) {
    const std::vector<std::string> options = {"--seed", "9"};
    // The waits of 10 move the clock on, so that each dump has a time of its own.
    auto run = DriverRun::run(options, std::string(bingo::startGame) +
                                           "key back\nkey back\ntree\ntap exitAlert/noBtn\nwait 10\ntree\n"
                                           "tap exitAlert/noBtn\nwait 10\ntree\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    // Dialogs in each of the three dumps, told apart by their times.
    std::map<double, int> dialogs;
    for (const auto& line : run.lines) {
        const std::string e = DriverRun::eventOf(line);
        if (e.rfind("tree ", 0) != 0) continue;
        // Adding 0 still creates the entry, so a dump without dialogs is counted as 0 and not left
        // out. The map is ordered by time, which puts the counts in the order of the dumps.
        dialogs[DriverRun::timeOf(line)] += e.find(" exitAlert AlertView ") != std::string::npos;
    }
    std::vector<int> counts;
    for (const auto& [time, n] : dialogs) counts.push_back(n);
    EXPECT_EQ(counts, (std::vector<int>{2, 1, 0})) << run.text();
    EXPECT_FALSE(run.has("exit"));
    // A negative index means that the menu music did not start at or after the first dump.
    EXPECT_LT(
        run.indexOf("sound play Assets/Audios/Music/Menu.mp3", static_cast<std::size_t>(run.indexOf("tree"))),
        0)
        << "cancelling keeps the game";
}

}  // namespace
