/*
 * Checks the index rules of SlideStrip without any display: stepping between letters and words,
 * the lock held during a move, and which slides keep their picture. A strip starts at word 0, and
 * a negative offset moves forward.
 */
#include <gtest/gtest.h>

#include "app/activities/letters/SlideStrip.h"

TEST(SlideStrip, LettersStopAtTheFirstAndComeRoundAfterTheLast) {
    struct Case {
        double from;
        int offsetX;
        double to;
    };
    // With 26 letters the indices run from 0 to 25: one step forward from 25 gives 0, while one
    // step back from 0 stays at 0.
    for (const Case& c : {Case{0, 1, 0}, Case{1, 1, 0}, Case{0, -1, 1}, Case{25, -1, 0}, Case{3, 0, 3}}) {
        SlideStrip strip;
        strip.openLetter(c.from);
        strip.stepLetter(c.offsetX, 26);
        EXPECT_EQ(strip.letter(), c.to) << c.from << " by " << c.offsetX;
    }
}

TEST(SlideStrip, WordsStopAtTheLastAndGoingUpPastTheFirstShowsTheLetter) {
    SlideStrip strip;
    EXPECT_TRUE(strip.stepWord(0, 3));
    EXPECT_EQ(strip.word(), 0);
    EXPECT_TRUE(strip.stepWord(-1, 3));
    EXPECT_TRUE(strip.stepWord(-1, 3));
    EXPECT_TRUE(strip.stepWord(-1, 3));
    EXPECT_EQ(strip.word(), 2) << "the last word stays";
    EXPECT_TRUE(strip.stepWord(1, 3));
    EXPECT_TRUE(strip.stepWord(1, 3));
    // False is the signal to go back to the letter; the word index stays at 0.
    EXPECT_FALSE(strip.stepWord(1, 3)) << "up past the first word";
    EXPECT_EQ(strip.word(), 0);
}

// A release scheduled by an earlier lock must not free a later move's lock.
TEST(SlideStrip, AReleaseFreesOnlyItsOwnLock) {
    SlideStrip strip;
    const unsigned first = strip.lock();
    const unsigned second = strip.lock();
    EXPECT_FALSE(strip.release(first));
    EXPECT_TRUE(strip.locked());
    EXPECT_TRUE(strip.release(second));
    EXPECT_FALSE(strip.locked());
    // Unlike release, unlock needs no number and frees whatever lock is held.
    strip.lock();
    strip.unlock();
    EXPECT_FALSE(strip.locked());
}

TEST(SlideStrip, PicturesAreKeptForTheSlideShownAndItsNeighbours) {
    struct Case {
        std::size_t slide, current;
        bool kept;
    };
    // The cases lie on both sides of the current slide, as the indices are unsigned: 4 - 5 would
    // wrap to a huge number.
    for (const Case& c : {Case{0, 0, true}, Case{1, 0, true}, Case{2, 0, false}, Case{4, 5, true},
                          Case{6, 5, true}, Case{3, 5, false}, Case{7, 5, false}})
        EXPECT_EQ(SlideStrip::keepsPicture(c.slide, c.current), c.kept) << c.slide << " near " << c.current;
}
