/*
 * Steps a timeline through its frames and runs their scripts. Beats (advance) and the goto calls
 * both end in enterFrame, which records the frame, shows it and only then runs its script. Until a
 * first frame has been entered, a goto to the current frame counts as entering it.
 */
#include "runtime/display/Clip.h"

#include <algorithm>

namespace rt {

Clip::Clip(int totalFrames) : totalFrames_(std::max(1, totalFrames)) {}

const std::string& Clip::currentLabel() const {
    static const std::string none;
    // Finds the first label after the current frame and steps back one: with labels at 1 and 10,
    // frame 9 gets the label of 1.
    auto it = labels_.upper_bound(currentFrame_);
    if (it == labels_.begin()) return none;
    return std::prev(it)->second;
}

void Clip::play() {
    playing_ = true;
}
void Clip::stop() {
    playing_ = false;
}

void Clip::gotoAndStop(int frame) {
    playing_ = false;
    frame = std::clamp(frame, 1, totalFrames_);
    // Going to the frame already shown does not run its script again.
    if (frame != currentFrame_ || !firstShown_) enterFrame(frame);
}

void Clip::gotoAndPlay(int frame) {
    playing_ = true;
    frame = std::clamp(frame, 1, totalFrames_);
    if (frame != currentFrame_ || !firstShown_) enterFrame(frame);
}

void Clip::gotoAndStop(const std::string& label) {
    // An unknown label gives 0 and changes nothing, not even whether the clip plays.
    if (int f = frameOf(label)) gotoAndStop(f);
}

void Clip::gotoAndPlay(const std::string& label) {
    if (int f = frameOf(label)) gotoAndPlay(f);
}

void Clip::addFrameScript(int frame, std::function<void()> script) {
    scripts_[frame] = std::move(script);
}

void Clip::setLabel(int frame, const std::string& label) {
    labels_[frame] = label;
}

int Clip::frameOf(const std::string& label) const {
    // The map runs in frame order, so a label used twice means its lowest frame.
    for (const auto& [frame, name] : labels_)
        if (name == label) return frame;
    return 0;
}

void Clip::advance() {
    // The first beat shows the starting frame instead of stepping past it, even on a stopped clip.
    if (!firstShown_) {
        enterFrame(currentFrame_);
        return;
    }
    if (!playing_ || totalFrames_ <= 1) return;
    enterFrame(currentFrame_ == totalFrames_ ? 1 : currentFrame_ + 1);
}

void Clip::enterFrame(int frame) {
    // Both fields are set before the script runs, so a goto in it to its own frame does not enter
    // that frame again.
    firstShown_ = true;
    currentFrame_ = frame;
    showFrame(frame);
    changed();
    auto it = scripts_.find(frame);
    if (it == scripts_.end()) return;
    // A goto or stop inside the script ends this advance; the script of a frame reached by such a
    // goto runs from within that call.
    auto script = it->second;
    // What runs is a copy, since the script may give its own frame another script while it is
    // still running.
    script();
}

}  // namespace rt
