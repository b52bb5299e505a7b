/*
 * Drives the slides with scripts of taps, swipes and drags, and follows them mainly by sound:
 * arriving at a slide plays its narration, so the list of narrations after a `stats` marker is the
 * list of slides reached. Node positions and texts from `tree` dumps confirm what is on the
 * screen. runOn opens the grid on a fixture first, so each script given to it starts there. Swipes
 * are sent on Android and mouse drags on Linux, since each platform answers only its own way of
 * moving in these tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <pugixml.hpp>

#include "support/DriverRun.h"
#include "support/LettersAppDir.h"
#include "support/LettersRun.h"

// The letter and word slides through the driver, over the letters fixture: A (words Ant, Apple),
// B (Bat, Ball), C (no words). Every narration is a 0.4 s tone under its own name. `stats` lines
// mark the steps of a script.

namespace {

using letters::after;
using letters::paths;
using letters::played;

// Path prefix handed to played() to leave out the grid's instruction and music, so that only
// narrations remain to be compared.
const std::string music = "Grid/";

// Each call builds its own app directory, which lasts until the run has ended. The returned run is
// read after that directory object is gone, so checks must rely on the captured lines and not on
// its files.
DriverRun runOn(const std::string& platform, const std::string& script,
                const std::string& content = "data.xml") {
    LettersAppDir app(content);
    return DriverRun::run({"--app-dir", app.path(), "--platform", platform},
                          std::string(letters::openScreen) + script);
}

using Sounds = std::vector<std::string>;

TEST(LetterSlides, ChosenLetterSlidesInThenNarratesThenShowsThePreview) {
    auto run = runOn("Android", "stats\ntap grid_1\nwait 1200\ntree letterContainer\ntree upcomingArrow\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    // `from` is the line just after the marker, so lines[from - 1] is the marker itself and gives
    // the time the delay below is measured from.
    std::size_t from = after(run, "stats");
    auto sounds = played(run, from, music);
    ASSERT_EQ(paths(sounds), Sounds{"Letters/B_detail.mp3"}) << run.text();
    // The tap ends 50 ms after the marker, then the strip slides for 0.5 s.
    EXPECT_NEAR(sounds[0].time - DriverRun::timeOf(run.lines[from - 1]), 550, 40);
    EXPECT_GE(run.indexOf("sound stop", from), 0) << "the grid music stops";

    auto nodes = letters::treeNodes(run);
    auto b = letters::node(nodes, "letter_1");
    ASSERT_TRUE(b) << run.text();
    EXPECT_DOUBLE_EQ(b->x + b->w / 2, 300) << "B's picture centred on the screen";
    auto arrow = letters::node(nodes, "upcomingArrow");
    ASSERT_TRUE(arrow) << run.text();
    // A quarter turn swaps the sides: 56 by 72 here, against 72 by 56 when the arrow points
    // sideways to the next letter.
    EXPECT_DOUBLE_EQ(arrow->w, 56) << "turned down towards the first word";
    EXPECT_DOUBLE_EQ(arrow->h, 72);
}

// The fixture has three letters, so grid_2 is the last one and a further step left has to wrap
// round to letter_0.
TEST(LetterSlides, SwipeLeftPastTheLastLetterBringsTheFirst) {
    auto run = runOn("Android", "tap grid_2\nwait 1200\nstats\nswipe left\nwait 1200\ntree letter_0\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    EXPECT_EQ(paths(played(run, after(run, "stats"), music)), Sounds{"Letters/A_detail.mp3"}) << run.text();
    auto a = letters::node(letters::treeNodes(run), "letter_0");
    ASSERT_TRUE(a);
    EXPECT_DOUBLE_EQ(a->x + a->w / 2, 300);
}

// Going backwards does not wrap: from A the strip returns to A and not to C. The narration still
// plays again, because the slide is arrived at anew.
TEST(LetterSlides, SwipeRightOnTheFirstLetterStaysAndReplaysItsNarration) {
    auto run = runOn("Android", "tap grid_0\nwait 1200\nstats\nswipe right\nwait 1200\ntree letter_0\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    std::size_t from = after(run, "stats");
    auto sounds = played(run, from, music);
    ASSERT_EQ(paths(sounds), Sounds{"Letters/A_detail.mp3"}) << run.text();
    // The swipe ends 100 ms after the marker; the strip then moves for 0.5 s to where it was.
    EXPECT_NEAR(sounds[0].time - DriverRun::timeOf(run.lines[from - 1]), 600, 40);
    auto a = letters::node(letters::treeNodes(run), "letter_0");
    ASSERT_TRUE(a);
    EXPECT_DOUBLE_EQ(a->x + a->w / 2, 300);
}

TEST(LetterSlides, VerticalSwipesWalkTheWordsAndBackToTheLetter) {
    // Up and down from the letter both show the first word; from the first word down is the
    // letter again; on the last word up stays and replays that word.
    for (const char* first : {"up", "down"}) {
        SCOPED_TRACE(first);
        auto run = runOn("Android", std::string("tap grid_0\nwait 1200\nstats\nswipe ") + first +
                                        "\nwait 1200\nstats\nswipe down\nwait 1200\nstats\n");
        ASSERT_EQ(run.exitCode, 0) << run.text();
        // The 1 picks the first of the three markers, so both swipes are covered: the first word
        // for the opening swipe, then the letter again for the one down.
        EXPECT_EQ(paths(played(run, after(run, "stats", 1), music)),
                  (Sounds{"Words/ant_detail.mp3", "Letters/A_detail.mp3"}))
            << run.text();
    }
    // The first two swipes reach Ant and then Apple, the last word. Only the third comes after the
    // marker, so the single Apple narration is the replay.
    auto run = runOn("Android",
                     "tap grid_0\nwait 1200\nswipe up\nwait 1200\nswipe up\nwait 1200\nstats\n"
                     "swipe up\nwait 1200\ntree wordContainer\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    EXPECT_EQ(paths(played(run, after(run, "stats"), music)), Sounds{"Words/apple_detail.mp3"}) << run.text();
    auto apple = letters::node(letters::treeNodes(run), "word_1");
    ASSERT_TRUE(apple) << run.text();
    // 1000 / 2 - 150 gives 350, the top edge of a picture that starts 150 above the middle of a
    // screen 1000 high.
    EXPECT_NEAR(apple->y, 1000 / 2 - 150, 1) << "the last word's picture stays in the middle of the screen";
}

// The third drag goes 150 left, far enough to move, yet it is spent on the release. The waits of
// 200 and 600 ms after it make 800, which is past the 700 ms, so the fourth drag counts and takes
// B to C.
TEST(LetterSlides, DesktopMouseDragsStandInForSwipes) {
    // 120 left and 20 down moves on; 50 sideways does nothing and leaves the lock set, so the next
    // full drag only starts the 700 ms release; after it a drag counts again.
    auto run = runOn("Linux",
                     "tap grid_0\nwait 1200\nstats\ndrag 300 300 180 320 100\nwait 1200\nstats\n"
                     "drag 300 300 250 300 100\nwait 1000\nstats\ndrag 300 300 150 300 100\nwait 200\nstats\n"
                     "wait 600\ndrag 300 300 150 300 100\nwait 1200\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    EXPECT_EQ(paths(played(run, after(run, "stats", 1), music)),
              (Sounds{"Letters/B_detail.mp3", "Letters/C_detail.mp3"}))
        << run.text();
    // The second marker stands after the slide to B, so the short drag and the one after it fall
    // inside this range and must add nothing. No prefix is left out here: any other sound would
    // count too.
    EXPECT_TRUE(played(run, after(run, "stats", 2)).size() == 1) << "only the last drag moved\n"
                                                                 << run.text();

    // A swipe gesture means nothing on a desktop.
    auto swipe = runOn("Linux", "tap grid_0\nwait 1200\nstats\nswipe left\nwait 1200\n");
    ASSERT_EQ(swipe.exitCode, 0) << swipe.text();
    EXPECT_TRUE(played(swipe, after(swipe, "stats"), music).empty()) << swipe.text();
}

// Tapping either the preview's word or its arrow moves on one slide: A to Ant by the word, Ant to
// Apple by the arrow. Apple is the last word, so the preview there offers the letter B.
TEST(LetterSlides, PreviewLeadsToItsWordThenToTheNextLetter) {
    auto run = runOn("Android",
                     "tap grid_0\nwait 1200\ntap upcomingWord\nwait 1200\ntap upcomingArrow\nwait 1200\n"
                     "stats\ntree upcomingArrow\ntree upcomingWord\ntap upcomingWord\nwait 1200\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    // The stop of the grid's sound marks where the slides begin. Listening from there, and not
    // from the `stats` marker, takes in A's own narration.
    auto tap = run.indexOf("sound stop");
    EXPECT_EQ(paths(played(run, static_cast<std::size_t>(tap), music)),
              (Sounds{"Letters/A_detail.mp3", "Words/ant_detail.mp3", "Words/apple_detail.mp3",
                      "Letters/B_detail.mp3"}))
        << run.text();
    auto nodes = letters::treeNodes(run, after(run, "stats"));
    auto arrow = letters::node(nodes, "upcomingArrow");
    ASSERT_TRUE(arrow) << run.text();
    EXPECT_DOUBLE_EQ(arrow->w, 72) << "pointing sideways to the next letter";
    EXPECT_DOUBLE_EQ(arrow->h, 56);
    // The field is looked up by class. Only the nodes after the marker are searched, and these
    // come from the preview's arrow and word, so the text found is the preview's.
    auto field =
        std::find_if(nodes.begin(), nodes.end(), [](const auto& n) { return n.className == "TextField"; });
    ASSERT_NE(field, nodes.end()) << run.text();
    EXPECT_EQ(field->text, "B");
}

// The button follows the slide: it repeats A on the letter, then Ant once the swipe has brought
// that word. The 600 ms wait lets a 0.4 s tone end before the next step. Of the two Ant entries,
// the first is the arrival and the second the repeat.
TEST(LetterSlides, RepeatButtonReplaysTheLatestNarration) {
    auto run = runOn("Android",
                     "tap grid_0\nwait 1200\nstats\ntap repeatSndBtn\nwait 600\nswipe up\nwait 1200\n"
                     "stats\ntap repeatSndBtn\nwait 600\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    EXPECT_EQ(paths(played(run, after(run, "stats", 1), music)),
              (Sounds{"Letters/A_detail.mp3", "Words/ant_detail.mp3", "Words/ant_detail.mp3"}))
        << run.text();
}

TEST(LetterSlides, CurrentLetterBoxLeadsBackToANewGridWithTheInstructionFromItsStart) {
    auto run = runOn("Android",
                     "tap grid_1\nwait 1200\nstats\ntap displayLetterBox\nwait 200\ntree gridContainer\n"
                     "stats\nswipe left\nwait 1200\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    // The grid's sounds are what is checked here, so no prefix is left out. An instruction as the
    // first sound shows that the new grid starts its round afresh and does not go on with the
    // music.
    auto sounds = played(run, after(run, "stats", 1));
    ASSERT_FALSE(sounds.empty()) << run.text();
    EXPECT_EQ(sounds[0].path, "Grid/instructions.mp3");
    auto nodes = letters::treeNodes(run);
    EXPECT_TRUE(letters::node(nodes, "grid_2")) << run.text();
    // The grid takes no swipes.
    EXPECT_TRUE(played(run, after(run, "stats", 2), music).empty()) << run.text();
}

TEST(LetterSlides, BackKeyOnASlideGoesHomeNotToTheGrid) {
    // The timing puts the key inside the narration: the tap ends at about 50 ms, the slide takes
    // 500 more, and the 0.4 s tone then runs from about 550 to 950 ms. The key comes at about 750.
    auto run = runOn("Android", "tap grid_0\nwait 700\nstats\nkey back\nwait 500\ntree\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    auto narration = run.first("sound play Assets/Audios/Letters/A_detail.mp3");
    ASSERT_TRUE(narration) << run.text();
    // Cuts the `channel=` word out of the narration's play line, up to the next space or the end
    // of the line. Searching for a stop with the same word ties it to this narration and not to
    // some other sound.
    std::string channel = narration->substr(narration->find("channel="));
    channel = channel.substr(0, channel.find(' '));
    std::size_t from = after(run, "stats");
    int stop = run.indexOf("sound stop " + channel, from);
    EXPECT_GE(stop, 0) << "the narration is cut off\n" << run.text();
    auto sounds = played(run, from);
    ASSERT_FALSE(sounds.empty()) << run.text();
    EXPECT_EQ(sounds[0].path, "Music/menu.mp3") << "the menu music again, no grid music";
    for (const auto& n : letters::treeNodes(run, from)) EXPECT_NE(n.className, "AlphabetsView") << run.text();
}

// Goes through letters, words, the grid and the wrap in one session on the shipped content.
// Expected sounds are looked up in the pack's XML, so the test follows changes to its recordings
// as long as the order of slides stays the same.
TEST(LetterSlides, ShippedPackSessionNarratesEachSlideItArrivesAt) {
    const std::string content = std::string(ABCPLAY_SOURCE_DIR) + "/Assets/xml/data.xml";
    pugi::xml_document pack;
    ASSERT_TRUE(pack.load_file(content.c_str())) << content;
    std::vector<pugi::xml_node> letterRecords;
    for (auto l : pack.select_nodes("//Letter")) letterRecords.push_back(l.node());
    // The steps use the letters at indexes 1 and 2, so at least three records must exist before
    // any is read.
    ASSERT_GE(letterRecords.size(), 3u);
    // An element missing on the path gives an empty string, which then shows up as a mismatch in
    // the list of sounds.
    auto text = [](pugi::xml_node n, const char* path) {
        return std::string(n.first_element_by_path(path).child_value());
    };
    // Both indexes count from zero, and j must be below the letter's number of words, because the
    // iterator is advanced without a check. The session asks for words 0 and 1 of letter 1.
    auto word = [&](std::size_t letter, int j) {
        auto w = letterRecords[letter].child("Words").children("Word").begin();
        std::advance(w, j);
        return text(*w, "Audios/AudioWordDetail");
    };
    const std::size_t last = letterRecords.size() - 1;
    auto detail = [&](std::size_t letter) { return text(letterRecords[letter], "Audios/LetterDetailSound"); };

    // A desktop session: the launch music lasts several seconds; drags go over the pictures.
    const std::string steps[] = {
        "tap grid_1",                       // B
        "drag 300 400 300 200 300",         // up: its first word
        "tap upcomingWord",                 // the second word
        "drag 300 400 300 600 300",         // down: the first word
        "drag 300 400 300 600 300",         // down: B again
        "drag 400 400 200 400 300",         // left: C
        "tap letter_2\nwait 2000",          // C's picture, spoken
        "tap repeatSndBtn",                 // C's narration again
        "tap displayLetterBox\nwait 2000",  // the grid
        "tap grid_" + std::to_string(last),
        "drag 400 400 200 400 300",  // left: past the last letter, the first
    };
    // The marker comes 3 s after the grid is opened, when its first instruction has already
    // started, so the one instruction expected below belongs to the return to the grid. The 7 s
    // after each step leave time for the slide and its recording before the next step.
    std::string script = "wait 10000\ntap menu_1\nwait 3000\nstats\n";
    for (const auto& s : steps) script += s + "\nwait 7000\n";
    auto run = DriverRun::run({}, script + "tap homeBtn\nwait 3000\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    const std::string instruction =
        pack.select_node("//Asset[@name='PageInstructions']").node().attribute("path").value();
    // One tap on C's picture plays this recording twice, hence two entries in the list. The repeat
    // button then gives detail(2), which shows that it goes back to the slide's narration and not
    // to the sound heard last.
    const std::string letterC = text(letterRecords[2], "Audios/AudioLetter");
    EXPECT_EQ(paths(played(run, after(run, "stats"), "Music/")),
              (Sounds{detail(1), word(1, 0), word(1, 1), word(1, 0), detail(1), detail(2), letterC, letterC,
                      detail(2), instruction, detail(last), detail(0)}))
        << run.text();
}

TEST(LetterSlides, HindiWordIsWrittenWholeWithoutAFirstLetterBox) {
    auto run = runOn("Android", "tap grid_0\nwait 1200\nswipe up\nwait 1200\ntree word_0\n", "hindi.xml");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    auto nodes = letters::treeNodes(run);
    auto written = letters::node(nodes, "writtenWord");
    ASSERT_TRUE(written) << run.text();
    // Finding writtenWord first gives this absence its meaning: the word is on the screen, and
    // only the separate box for its first letter is not.
    EXPECT_FALSE(letters::node(nodes, "firstLetter"));
    // The complete text must sit in a single TextField. A word split over several fields would
    // leave this false even if the pieces read the same together.
    bool whole = false;
    for (const auto& n : nodes) whole = whole || (n.className == "TextField" && n.text == "dey");
    EXPECT_TRUE(whole) << run.text();
    EXPECT_TRUE(letters::node(nodes, "meaning")) << "\"Lotus\" is longer than one character";
}

}  // namespace
