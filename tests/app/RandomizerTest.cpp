/*
 * Tests the random draws and shuffles in two ways. Some draw many times and compare the values or
 * orders seen with the full expected set. Others start two runtimes from the same seed and compare
 * a later draw, which shows how many draws a call used up. The Randomizer functions are static but
 * take their sequence from the runtime, so a TestRuntime has to exist before the first call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "app/utils/Randomizer.h"
#include "support/TestRuntime.h"

namespace {

TestRuntime::Options seeded(std::uint64_t seed) {
    TestRuntime::Options o;
    o.seed = seed;
    return o;
}

std::vector<int> sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Both ends are included, and an upper end below the lower one gives an empty vector: range(1, 8)
// has eight entries, range(0, -1) none.
std::vector<int> range(int from, int to) {
    std::vector<int> v(static_cast<std::size_t>(std::max(0, to - from + 1)));
    std::iota(v.begin(), v.end(), from);
    return v;
}

TEST(Randomizer, GetRandomCoversItsBoundsAndNothingElse) {
    TestRuntime runtime;
    struct Case {
        double min, max;
        std::set<double> all;
    };
    const Case cases[] = {
        {3, 3, {3}},
        {1, 8, {1, 2, 3, 4, 5, 6, 7, 8}},
        {0, 3, {0, 1, 2, 3}},
        {0, -1, {0}},  // a letter without words
        {0, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        std::set<double> seen;
        // With ten values, the chance that 2000 draws miss one of them is vanishingly small.
        // Comparing whole sets finds missing values and values outside the bounds alike.
        for (int i = 0; i < 2000; ++i) seen.insert(Randomizer::getRandom(c.min, c.max));
        EXPECT_EQ(seen, c.all) << c.min << ".." << c.max;
    }
    std::set<double> defaults;
    for (int i = 0; i < 2000; ++i) defaults.insert(Randomizer::getRandom());
    // Without arguments the bounds are 0 and 9. The index refers to the last case above, so a
    // reordering of the table must be followed here.
    EXPECT_EQ(defaults, cases[4].all);
}

TEST(Randomizer, GetRandomNumbersTakesTheUpperBoundFirst) {
    TestRuntime runtime;
    struct Case {
        double max;
        int min;
        std::vector<int> values;
    };
    // A fractional upper bound is cut, so 2.5 gives 0, 1, 2. An upper bound below the lower one
    // gives an empty list, unlike getRandom(0, -1), which still returns 0.
    const Case cases[] = {
        {8, 1, range(1, 8)}, {0, 0, {0}}, {2.5, 0, {0, 1, 2}},    {19, 0, range(0, 19)},
        {-1, 0, {}},         {3, 5, {}},  {-2, -4, {-4, -3, -2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sorted(Randomizer::getRandomNumbers(c.max, c.min)), c.values) << c.max << ", " << c.min;
    }
    EXPECT_EQ(sorted(Randomizer::getRandomNumbers()), range(0, 9));
}

// A wrong loop bound (Sattolo's variant, or j drawn from 0..i-1) never gives some orders;
// every order of three must turn up about equally often.
TEST(Randomizer, EveryOrderIsEquallyLikely) {
    // The fixed seed makes the counts the same on each run, so the limits below cannot fail now
    // and then by chance.
    TestRuntime runtime(seeded(7));
    std::map<std::vector<int>, int> counts;
    const int trials = 6000;
    for (int i = 0; i < trials; ++i) {
        std::vector<int> items{0, 1, 2};
        ++counts[Randomizer::getRandomArray(items)];
    }
    // An order that never turned up has no entry in the map, and the loop below would pass over it
    // unnoticed.
    ASSERT_EQ(counts.size(), 6u);
    for (const auto& [order, count] : counts) {
        // 6000 trials over six orders make 1000 expected each, with a standard deviation of about
        // 29, so the limits lie some five deviations away.
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }
}

TEST(Randomizer, ShufflesInPlaceAndReturnsTheSameVector) {
    TestRuntime runtime;
    std::vector<std::string> words{"apple", "ball", "cat", "dog"};
    std::vector<std::string>& result = Randomizer::getRandomArray(words);
    EXPECT_EQ(&result, &words);
    std::vector<std::string> back = words;
    std::sort(back.begin(), back.end());
    EXPECT_EQ(back, (std::vector<std::string>{"apple", "ball", "cat", "dog"}));

    pugi::xml_document doc;
    doc.load_string("<r><a/><b/><c/></r>");
    std::vector<pugi::xml_node> list;
    for (auto n : doc.child("r").children()) list.push_back(n);
    // The nodes are only handles into doc, which must therefore outlive the list.
    EXPECT_EQ(&Randomizer::getRandomList(list), &list);
    std::set<std::string> names;
    for (auto n : list) names.insert(n.name());
    EXPECT_EQ(names, (std::set<std::string>{"a", "b", "c"}));
}

// Draws are observable through the seeded sequence: shuffling zero or one item must not use one.
TEST(Randomizer, ShortListsMakeNoDraw) {
    double expected = 0;
    {
        // The inner block ends this runtime before the second one starts the same sequence afresh.
        // The wide range makes an equal result by accident about one in a million.
        TestRuntime runtime(seeded(42));
        expected = Randomizer::getRandom(0, 1000000);
    }
    TestRuntime runtime(seeded(42));
    std::vector<int> none;
    std::vector<int> one{5};
    Randomizer::getRandomArray(none);
    Randomizer::getRandomArray(one);
    EXPECT_EQ(Randomizer::getRandomNumbers(0), std::vector<int>{0});
    EXPECT_EQ(one, std::vector<int>{5});
    EXPECT_EQ(Randomizer::getRandom(0, 1000000), expected);
}

// n items take exactly n - 1 draws.
TEST(Randomizer, AShuffleOfNItemsTakesNMinusOneDraws) {
    double expected = 0;
    {
        TestRuntime runtime(seeded(5));
        // getRandomNumbers(4) shuffles the five numbers 0 to 4 and so takes four draws, matched
        // here by four single ones.
        for (int i = 0; i < 4; ++i) Randomizer::getRandom();
        expected = Randomizer::getRandom(0, 1000000);
    }
    TestRuntime runtime(seeded(5));
    Randomizer::getRandomNumbers(4);
    EXPECT_EQ(Randomizer::getRandom(0, 1000000), expected);
}

}  // namespace
