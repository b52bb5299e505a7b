#pragma once

#include <memory>
#include <string>

#include "runtime/display/Clip.h"

// The bingo game-over screen (600 x 1000 over the board): a card that fits the result tier (a
// trophy and "WELL DONE!" only for a high score), a strip where the screen shows its stars and
// monsters, and three buttons: play again, learn the letters, leave.
class BingoGameOver : public rt::Clip {
  public:
    // `tier`: the result tier's element name ("ResultScoreLow", ...).
    explicit BingoGameOver(const std::string& tier = "ResultScoreHigh");

    std::shared_ptr<rt::Clip> replayBtn;
    std::shared_ptr<rt::Clip> reLearnBtn;
    std::shared_ptr<rt::Clip> exitBtn;
};
