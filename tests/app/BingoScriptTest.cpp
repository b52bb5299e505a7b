#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/activities/bingo/BingoScript.h"
#include "support/TestRuntime.h"

namespace {

TestRuntime runtimeWithSeed(std::uint64_t seed) {
    TestRuntime::Options o;
    o.seed = seed;
    return TestRuntime(o);
}

}  // namespace

// Each draw turns the order by four and answers with one of the first four; a neighbour question
// never answers with the first or last letter of the alphabet, which have no neighbour on one side.
// The orders put both edge letters among the first four drawn, so many draws are refused and drawn
// again (each redraw turns the order once more).
TEST(BingoScript, ADrawAnswersFromTheFourShownAndANeighbourQuestionNeverWithAnEdgeLetter) {
    struct Case {
        std::vector<int> order;  // before the draw's turn by four
        bool neighbour;
    };
    const Case cases[] = {
        {{4, 5, 6, 7, 0, 9, 1, 2, 3, 8}, true},  // 0 and 9 among the four drawn
        {{4, 5, 6, 7, 9, 0, 3, 2, 1, 8}, true},
        {{0, 1, 2, 3}, true},                     // only two letters can answer
        {{4, 5, 6, 7, 0, 9, 1, 2, 3, 8}, false},  // any of the four
    };
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        TestRuntime runtime = runtimeWithSeed(seed);
        for (const Case& c : cases) {
            BingoScript script;
            script.setOrder(c.order);
            script.draw(c.neighbour);
            const int n = static_cast<int>(c.order.size());
            ASSERT_GE(script.answerBox(), 0);
            ASSERT_LT(script.answerBox(), 4);
            EXPECT_EQ(script.answerLetter(), script.order()[static_cast<std::size_t>(script.answerBox())]);
            EXPECT_EQ(std::multiset<int>(script.order().begin(), script.order().end()),
                      std::multiset<int>(c.order.begin(), c.order.end()));
            if (!c.neighbour) {
                // One turn by four: the letters after the first four come first.
                std::vector<int> turned = c.order;
                std::rotate(turned.begin(), turned.begin() + std::min(4, n), turned.end());
                EXPECT_EQ(script.order(), turned);
            }
            if (c.neighbour) {
                EXPECT_NE(script.answerLetter(), 0) << "seed " << seed;
                EXPECT_NE(script.answerLetter(), n - 1) << "seed " << seed;
            }
        }
    }
}

// Without the edge rule some of these seeds answer with an edge letter: the rule is what keeps
// them out, not the seeds.
TEST(BingoScript, AnOrdinaryDrawDoesAnswerWithEdgeLettersAtTheseSeeds) {
    std::set<int> answers;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        TestRuntime runtime = runtimeWithSeed(seed);
        BingoScript script;
        script.setOrder({4, 5, 6, 7, 0, 9, 1, 2, 3, 8});
        script.draw(false);
        answers.insert(script.answerLetter());
    }
    EXPECT_TRUE(answers.count(0) && answers.count(9));
}

TEST(BingoScript, ANewGameShufflesEveryLetterOnce) {
    TestRuntime runtime;
    BingoScript script;
    script.newGame(26);
    std::vector<int> sorted = script.order();
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> all(26);
    for (int k = 0; k < 26; ++k) all[static_cast<std::size_t>(k)] = k;
    EXPECT_EQ(sorted, all);
}

TEST(BingoScript, TiersAndQuestionCounts) {
    struct Case {
        int correct;
        const char* tier;
    };
    for (const Case& c :
         {Case{0, "ResultScoreLow"}, Case{1, "ResultScoreMedium"}, Case{5, "ResultScoreMedium"},
          Case{6, "ResultScoreHigh"}, Case{9, "ResultScoreHigh"}, Case{10, "ResultScoreVHigh"},
          Case{15, "ResultScoreVHigh"}})
        EXPECT_EQ(BingoScript::tierFor(c.correct), c.tier) << c.correct;
    EXPECT_EQ(BingoScript::questionCount(3), 3);
    EXPECT_EQ(BingoScript::questionCount(40), BingoScript::mostQuestions);
}

TEST(BingoScript, NeighbourQuestionsAreKnownByTheirTemplates) {
    EXPECT_TRUE(BingoScript::asksNeighbour("Sounds/Which.mp3,#Letter.Audios.AudioPrevLetter#"));
    EXPECT_TRUE(BingoScript::asksNeighbour("#Letter.Audios.AudioNextLetter#"));
    EXPECT_FALSE(BingoScript::asksNeighbour("#Letter.Audios.AudioLetter#,Sounds/Tap.mp3"));
}
