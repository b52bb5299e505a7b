#pragma once

#include <cstddef>

// Where the letter slides stand, apart from how they are drawn: the letter shown, the word below
// it, and the lock that keeps a move from starting while the last one still slides.
class SlideStrip {
  public:
    // A lock left by a move is released this long after it, whatever became of the move.
    static constexpr double releaseMs = 700;

    double letter() const { return letter_; }
    double word() const { return word_; }

    void openLetter(double letter) { letter_ = letter; }
    // A sideways swipe: right (+1) goes back a letter, never before the first; left (-1) goes on,
    // and past the last letter comes round to the first.
    void stepLetter(int offsetX, std::size_t letters);
    void resetWord() { word_ = 0; }
    // A vertical move by `d` (+1 back up, -1 down, 0 to the first word): false when it went up past
    // the first word, back to the letter's own slide.
    bool stepWord(int d, std::size_t words);

    bool locked() const { return locked_; }
    // Locks the strip for a move; the serial names this lock.
    unsigned lock() {
        locked_ = true;
        return ++serial_;
    }
    // The move's slide has finished.
    void unlock() { locked_ = false; }
    // A release scheduled with a lock frees only that lock: a later swipe's lock belongs to a move
    // that may still be running. True when it freed it.
    bool release(unsigned serial) {
        if (serial != serial_) return false;
        locked_ = false;
        return true;
    }
    unsigned serial() const { return serial_; }

    // Letter slides hold their pictures only near the one shown: it and its two neighbours.
    static bool keepsPicture(std::size_t slide, std::size_t current) {
        return slide + 1 >= current && slide <= current + 1;
    }

  private:
    double letter_ = 0, word_ = 0;
    bool locked_ = false;
    unsigned serial_ = 0;
};
