#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

// The shipped English ride sets: together they bring every letter, and no set brings back a run
// of the one before it (sets 5 and 6 once repeated V, W, X, Y).
TEST(EnglishRideSets, CoverTheAlphabetAndShareAtMostOneLetterWithTheSetBefore) {
    pugi::xml_document ride, data;
    ASSERT_TRUE(ride.load_file(ABCPLAY_SOURCE_DIR "/Assets/xml/ride.xml"));
    ASSERT_TRUE(data.load_file(ABCPLAY_SOURCE_DIR "/Assets/xml/data.xml"));
    const auto letters = data.select_nodes("//AlphabetDataRoot/Letter");
    ASSERT_EQ(letters.size(), 26u);

    std::vector<std::set<int>> sets;
    for (const auto& sequence : ride.select_nodes("//LetterSequence")) {
        const int first = sequence.node().child("FirstLetterId").text().as_int();
        std::set<int> set;
        for (int id = first; id < first + 5; ++id) set.insert(id);
        sets.push_back(set);
    }
    ASSERT_FALSE(sets.empty());
    std::set<int> all;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        all.insert(sets[i].begin(), sets[i].end());
        // The sets are played round and round: the last one comes before the first.
        const auto& before = sets[(i + sets.size() - 1) % sets.size()];
        int shared = 0;
        for (int id : sets[i]) shared += static_cast<int>(before.count(id));
        EXPECT_LE(shared, 1) << "set " << i + 1;
    }
    EXPECT_EQ(all.size(), 26u);
    EXPECT_EQ(*all.begin(), 1);
    EXPECT_EQ(*all.rbegin(), 26);
}
