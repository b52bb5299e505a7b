#pragma once

#include <functional>
#include <map>
#include <string>

#include "runtime/display/Container.h"

namespace rt {

// A timeline clip: frames numbered from 1, optional labels, play/stop/goto and frame scripts. The
// stage advances playing clips on the 30 fps beat. Entering a frame first shows it (showFrame, which
// library clips override to arrange their children) and then runs its script; a script that calls
// goto or stop ends that advance. The last frame wraps to frame 1 while playing.
class Clip : public Container {
  public:
    explicit Clip(int totalFrames = 1);

    int currentFrame() const { return currentFrame_; }
    int totalFrames() const { return totalFrames_; }
    const std::string& currentLabel()
        const;  // label of the current frame or of the last labelled frame before it
    bool isPlaying() const { return playing_; }
    // Whether the next beat could change it: its first frame is still to come, or it plays frames.
    bool animates() const { return !firstShown_ || (playing_ && totalFrames_ > 1); }

    void play();
    void stop();
    void gotoAndStop(int frame);
    void gotoAndStop(const std::string& label);
    void gotoAndPlay(int frame);
    void gotoAndPlay(const std::string& label);

    void addFrameScript(int frame, std::function<void()> script);
    void setLabel(int frame, const std::string& label);
    int frameOf(const std::string& label) const;  // 0 when unknown

    // Called by the stage on every beat for clips on the display list.
    void advance();

  protected:
    // Shows the state of `frame`; library clips arrange their children here.
    virtual void showFrame(int /*frame*/) {}

  private:
    void enterFrame(int frame);
    int totalFrames_;
    int currentFrame_ = 1;
    bool playing_ = true;
    bool firstShown_ = false;
    std::map<int, std::function<void()>> scripts_;
    std::map<int, std::string> labels_;
};

}  // namespace rt
