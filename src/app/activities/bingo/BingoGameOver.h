#pragma once

#include <memory>

#include "runtime/display/Clip.h"

// The bingo game-over screen (600 x 1000 over the board): a card with a trophy, a strip where the
// screen shows its stars and monsters, and three buttons: play again, learn the letters, leave.
class BingoGameOver : public rt::Clip {
  public:
    BingoGameOver();

    std::shared_ptr<rt::Clip> replayBtn;
    std::shared_ptr<rt::Clip> reLearnBtn;
    std::shared_ptr<rt::Clip> exitBtn;
};
