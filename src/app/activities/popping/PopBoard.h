#pragma once

#include <memory>

#include "runtime/display/Clip.h"

namespace rt {
class TextField;
}
class CountDownTimer;
class HelpButton;
class PlayIcon;
class VolumeToggleButton;

// The popping screen's board, `gameBg`: frame 1 the intro (help, play icon, music switch), frame 2
// the game (score and countdown), frame 3 the result (replay and exit). Each frame shows only its
// own children; all of them live as long as the board. 600 x 1000 from (0, 0).
class PopBoard : public rt::Clip {
  public:
    enum Frame { intro = 1, game = 2, result = 3 };
    PopBoard();

    std::shared_ptr<HelpButton> helpBtn;
    std::shared_ptr<PlayIcon> playIcon;
    std::shared_ptr<VolumeToggleButton> volToggleBtn;
    std::shared_ptr<rt::TextField> scoreTxt;
    std::shared_ptr<CountDownTimer> timer;
    std::shared_ptr<rt::DisplayObject> replayBtn;
    std::shared_ptr<rt::DisplayObject> exitBtn;

  protected:
    void showFrame(int frame) override;

  private:
    std::shared_ptr<rt::DisplayObject> boards_[3];
};
