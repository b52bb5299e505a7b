/*
 * Scenario tests for the panel behind the info button, which opens only after a multiplication has
 * been answered. Each test first runs the app just to print the questions, takes the factors from
 * that output with factorsAsked, and then starts it again with the answers typed in. The second
 * run must open its checks in the same order as the first, since the fixed seed repeats the
 * sequence of questions and not one single question.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/DriverRun.h"

namespace {

// With one seed the factors of the grown-up check come out the same in every run, so a first run
// reads them and a second run answers.
const std::vector<std::string> options = {
    "--app-dir", std::string(ABCPLAY_FIXTURES) + "/shell/english", "--screen", "1200x1920", "--seed", "5"};

// The factors asked for by each grown-up check that the run opened, in order.
std::vector<std::pair<int, int>> factorsAsked(const DriverRun& run) {
    // Both factors are single digits in the pattern. A check appears here only if the script
    // printed its text with "tree txt"; one that was opened without that is left out, which shifts
    // the indexes.
    std::vector<std::pair<int, int>> out;
    static const std::regex ask(R"(Please enter (\d)x(\d) in the box below\.)");
    for (const auto& e : run.events()) {
        std::smatch m;
        if (std::regex_search(e, m, ask)) out.emplace_back(std::stoi(m[1]), std::stoi(m[2]));
    }
    return out;
}

// The answer as it is typed into the check: factors 3 and 4 give "12".
std::string product(const std::pair<int, int>& f) {
    return std::to_string(f.first * f.second);
}

}  // namespace

TEST(ShellInfoPanel, TheGrownUpCheckRefusesAWrongAnswerAndOpensThePanelOnTheRightOne) {
    auto peek =
        DriverRun::run(options, "wait 1500\ntap infoBtn\ntree txt\ntap noBtn\ntap infoBtn\ntree txt\n");
    auto factors = factorsAsked(peek);
    ASSERT_EQ(factors.size(), 2u) << peek.text();

    // One above the product, so it is wrong whatever the factors are.
    std::string wrong = std::to_string(factors[0].first * factors[0].second + 1);
    // The first check gets the wrong answer and is left with noBtn; the second is a new question,
    // hence factors[1]. Its answer is typed with a space on either side, so the test also requires
    // that surrounding spaces are accepted.
    auto run = DriverRun::run(options, "wait 1500\ntap infoBtn\ntype " + wrong +
                                           "\nkey enter\nwait 100\ntree validMsg\n"
                                           "tap noBtn\ntap infoBtn\ntype  " +
                                           product(factors[1]) + " \nkey enter\nwait 100\ntree aboutus\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    auto shake = run.first("tree validMsg");
    ASSERT_TRUE(shake);
    // Frame 1 would mean that the message clip has not moved from its start.
    EXPECT_EQ(shake->find("frame=1/"), std::string::npos) << "the wrong-answer message plays: " << *shake;
    EXPECT_NE(run.text().find("aboutus Container"), std::string::npos) << run.text();
}

TEST(ShellInfoPanel, IconsActForTheOpenPanelOnlyAndOnceAfterThreeOpenings) {
    auto peek = DriverRun::run(options,
                               "wait 1500\n"
                               "tap infoBtn\ntree txt\ntap noBtn\n"
                               "tap infoBtn\ntree txt\ntap noBtn\n"
                               "tap infoBtn\ntree txt\ntap noBtn\n");
    auto factors = factorsAsked(peek);
    ASSERT_EQ(factors.size(), 3u) << peek.text();

    std::string script = "wait 1500\n";
    // Opens and closes the panel three times. If each opening added another set of icon handlers,
    // the single taps further down would open their pages several times.
    for (const auto& f : factors)
        script += "tap infoBtn\ntype " + product(f) + "\nkey enter\nwait 600\ntap closeBtn\nwait 100\n";
    script += "tree ratingIcons\n";
    // Reopen is not possible without a new check; the closed strip has no tappable icons.
    script += "tap icon_2\n";
    auto run = DriverRun::run(options, script);
    EXPECT_FALSE(run.has("url ")) << "a closed panel binds no icon: " << run.text();
    EXPECT_NE(run.first("tree ratingIcons")->find("frame=1/13"), std::string::npos);

    // A fourth opening: one tap on the rate icon opens the store page exactly once.
    auto peek4 = DriverRun::run(options, script + "tap infoBtn\ntree txt\n");
    // placeholder
    auto f4 = factorsAsked(peek4);  // only the fourth check is printed
    ASSERT_EQ(f4.size(), 1u) << peek4.text();
    // The second tap on icon_3 comes while the more-apps list is already there and must not add
    // another. The boxes count from 0, so app_2 is the third and opens app3.
    auto open =
        DriverRun::run(options, script + "tap infoBtn\ntype " + product(f4[0]) +
                                    "\nkey enter\nwait 600\ntap icon_2\ntap icon_3\nwait 1500\n"
                                    "tap icon_3\ntree moreApps\ntap app_2\ntap icon_1\ntap fbBtn\ntap twBtn\n"
                                    "tap feedBtn\ntree\n");
    ASSERT_EQ(open.exitCode, 0) << open.text();
    // The whole list is compared, so a page opened twice, a missing one or a different order
    // fails.
    EXPECT_EQ(open.matching("url "),
              (std::vector<std::string>{
                  "url https://abcplay.example/rate", "url https://abcplay.example/app3",
                  "url https://abcplay.example/facebook", "url https://abcplay.example/twitter",
                  "url https://abcplay.example/feedback"}))
        << open.text();
    // The about icon removed the more-apps container; only one was ever there at a time.
    EXPECT_EQ(open.text().find("moreApps Container",
                               open.text().find("tree - Stage", open.text().find("tap feedBtn"))),
              std::string::npos);
}

TEST(ShellInfoPanel, MoreAppsBoxesAreCentredAndSpacedByTwoHundred) {
    auto peek = DriverRun::run(options, "wait 1500\ntap infoBtn\ntree txt\n");
    auto factors = factorsAsked(peek);
    ASSERT_EQ(factors.size(), 1u);
    auto run = DriverRun::run(options, "wait 1500\ntap infoBtn\ntype " + product(factors[0]) +
                                           "\nkey enter\nwait 600\ntap icon_3\nwait 100\ntree moreApps\n");
    // Captures the box's index and then its x, y, width and height.
    static const std::regex box(R"(app_(\d) ObjectBox ([-\d.]+),([-\d.]+),([-\d.]+),([-\d.]+))");
    int seen = 0;
    for (const auto& e : run.events()) {
        std::smatch m;
        if (!std::regex_search(e, m, box)) continue;
        int i = std::stoi(m[1]);
        double x = std::stod(m[2]), y = std::stod(m[3]), w = std::stod(m[4]), h = std::stod(m[5]);
        EXPECT_DOUBLE_EQ(x, (600 - w) / 2) << e;
        // The stage is 600 by 1000 here. A box 100 high would lie at y 270, 470 and 670 for
        // indexes 0, 1 and 2.
        EXPECT_DOUBLE_EQ(y, (1000 - h) / 2 + i * 200 - 180) << e;
        ++seen;
    }
    // Lines that do not match are skipped above, so this count is what proves that the three boxes
    // were checked.
    EXPECT_EQ(seen, 3) << run.text();
}

TEST(ShellInfoPanel, AfterThePanelClosesTheBarIsBackBelowTheEntriesAndTheLowestTakesItsTaps) {
    auto peek = DriverRun::run(options, "wait 1500\ntap infoBtn\ntree txt\n");
    auto factors = factorsAsked(peek);
    ASSERT_EQ(factors.size(), 1u) << peek.text();

    // The panel raises the bar above everything; the bar's grass reaches up into the lowest entry.
    auto run = DriverRun::run(options, "wait 1500\ntap infoBtn\ntype " + product(factors[0]) +
                                           "\nkey enter\nwait 100\ntap closeBtn\nwait 100\ntree\n"
                                           "tap 300 940\nwait 100\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    int bar = run.indexOf("tree     menuBar ");
    // A missing line gives a negative index, which would pass the order check below without
    // proving anything.
    ASSERT_GE(bar, 0) << run.text();
    // Tree lines come in drawing order, so the smaller index is the object further down.
    EXPECT_LT(bar, run.indexOf("tree     menu_6 ")) << "drawn under the entries again: " << run.text();
    // The tap at 300,940 hits the place where grass and entry overlap. This log line is the answer
    // of menu_6, an entry without a screen, and so shows that the entry and not the bar took the
    // tap.
    EXPECT_TRUE(run.has("log menu id not found")) << run.text();
}
