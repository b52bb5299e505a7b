#include <gtest/gtest.h>

#include <string>

#include "app/activities/ride/RideSets.h"
#include "support/TestRuntime.h"

namespace {

struct Sets {
    explicit Sets(const std::string& firstIds) {
        std::string xml = "<Sets>";
        for (char c : firstIds) {
            xml += "<LetterSequence><FirstLetterId>";
            if (c != '-') xml += std::to_string(c - '0');
            xml += "</FirstLetterId></LetterSequence>";
        }
        xml += "</Sets>";
        doc.load_string(xml.c_str());
        for (auto node : doc.child("Sets").children("LetterSequence")) list.push_back(node);
    }
    pugi::xml_document doc;
    std::vector<pugi::xml_node> list;
};

}  // namespace

// The store keeps the set played last; the next ride plays the one after it, round the file, and
// a set naming no letter is passed over.
TEST(RideSets, EachRidePlaysTheSetAfterTheOneStoredSkippingUnplayableOnes) {
    TestRuntime runtime;
    struct Case {
        const char* firstIds;  // one digit per set: its FirstLetterId, '-' for none
        double stored;
        int letters;
        int firstLetter, count;
        double storedAfter;
    };
    const Case cases[] = {
        {"16", 0, 10, 0, 5, 1},                            // a fresh store plays the first set
        {"16", 1, 10, 5, 5, 2},   {"16", 2, 10, 0, 5, 3},  // round the file
        {"-6", 0, 10, 5, 5, 2},                            // the first set names no letter
        {"19", 1, 10, 8, 2, 2},                            // the end of the list: two letters
        {"16", -3, 10, 5, 5, -2},  // a stored position below the file still lands on a set
    };
    for (const Case& c : cases) {
        Sets sets(c.firstIds);
        RideSets rides;
        rides.resume(c.stored);
        auto choice = rides.next(sets.list, c.letters);
        ASSERT_TRUE(choice) << c.firstIds << " from " << c.stored;
        EXPECT_EQ(choice->firstLetter, c.firstLetter) << c.firstIds << " from " << c.stored;
        EXPECT_EQ(choice->count, c.count) << c.firstIds << " from " << c.stored;
        EXPECT_DOUBLE_EQ(rides.toStore(), c.storedAfter) << c.firstIds << " from " << c.stored;
    }
}

TEST(RideSets, NoPlayableSetLeavesThePositionAsItWas) {
    TestRuntime runtime;
    Sets sets("--");
    RideSets rides;
    rides.resume(4);
    EXPECT_FALSE(rides.next(sets.list, 10));
    EXPECT_DOUBLE_EQ(rides.toStore(), 4);
    EXPECT_TRUE(runtime.logged("ride set 1 cannot be played: FirstLetterId \"\" names no letter of 10"));
}
