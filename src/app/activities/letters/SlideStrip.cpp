/*
 * Steps the letter and word positions and brings them back into range.
 */
#include "app/activities/letters/SlideStrip.h"

void SlideStrip::stepLetter(int offsetX, std::size_t letters) {
    if (offsetX == 1) {
        letter_ -= 1;
    } else if (offsetX == -1) {
        letter_ += 1;
    }
    if (letter_ < 0) letter_ = 0;
    // With 26 letters, a step on from 25 gives 26, which becomes 0.
    if (letter_ >= static_cast<double>(letters)) letter_ = 0;
}

bool SlideStrip::stepWord(int d, std::size_t words) {
    word_ -= d;
    if (word_ < 0) {
        word_ = 0;
        return false;
    }
    if (word_ >= static_cast<double>(words)) word_ = static_cast<double>(words) - 1;
    return true;
}
