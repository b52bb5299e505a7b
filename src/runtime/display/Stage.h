#pragma once

#include <memory>
#include <optional>

#include "runtime/display/Container.h"

namespace rt {

class TextField;
class Image;

enum class InputMode { mouse, gesture };

// The root of the display tree, 600 stage pixels wide. The backends feed it pointer, key and text
// input in stage coordinates and call tick() on the 30 fps beat.
//
// Pointer: MOUSE_DOWN on the top-most hit object, MOUSE_UP where the pointer is released, CLICK on
// the release target when it is the press target (or one of its descendants), MOUSE_UP on the
// stage itself for a release anywhere. With InputMode::gesture, a quick touch stroke also gives a
// SWIPE on the object under the stroke's start (offsets -1, 0, +1; right-to-left is -1 in x).
// Each pointer (the mouse is 0, fingers count from 1) has its own press, stroke and drag, so a
// resting finger does not block another finger's tap. Events carry the pointer in touchPointId.
class Stage : public Container {
  public:
    Stage(double width, double height);

    double stageWidth() const { return width_; }
    double stageHeight() const { return height_; }
    void resize(double width, double height);

    void setInputMode(InputMode m) { inputMode_ = m; }
    InputMode inputMode() const { return inputMode_; }

    // Input from the backend (stage coordinates; `touch` marks finger input, `pointer` tells the
    // fingers apart).
    void pointerDown(double x, double y, double timeMs, bool touch = false, int pointer = 0);
    void pointerMove(double x, double y, double timeMs, int pointer = 0);
    void pointerUp(double x, double y, double timeMs, int pointer = 0);
    // Dispatches KEY_DOWN with `key` to the focused input field (Enter) and the stage. Returns
    // false when a listener prevented the default handling (for the back key: the exit).
    bool keyDown(const std::string& key);
    // Into the focused input field; without one, TEXT_INPUT on the stage.
    void textInput(const std::string& utf8);
    void setFocus(const std::shared_ptr<TextField>& field);
    std::shared_ptr<TextField> focus() const { return focus_.lock(); }

    // One beat: advance clips on the display list, then ENTER_FRAME to every object listening.
    void tick();
    // Whether a beat now could change anything: a clip still animating, a frame listener, or a
    // change to the tree since the last beat (which may have added one).
    bool needsBeat() const;

    // Drag support for DisplayObject::startDrag: the object follows the pointer being dispatched
    // (else the one pressed last).
    void beginDrag(DisplayObject* object, bool lockCenter, std::optional<Rect> bounds);
    void endDrag(const DisplayObject* object);
    double mouseX() const { return mouseX_; }
    double mouseY() const { return mouseY_; }

    // The picture a window tiles around the stage where its shape differs from the stage's, lined
    // up with a tiling of the stage that starts at `origin` (nullptr: plain bars).
    void setBackdrop(std::shared_ptr<Image> tile, Point origin);
    const std::shared_ptr<Image>& backdrop() const { return backdrop_; }
    Point backdropOrigin() const { return backdropOrigin_; }

    // Objects that listen for ENTER_FRAME register here (weakly), on or off the display list.
    void registerFrameListener(DisplayObject* object);

  private:
    double width_, height_;
    InputMode inputMode_ = InputMode::mouse;
    double mouseX_ = 0, mouseY_ = 0;
    std::weak_ptr<TextField> focus_;
    std::shared_ptr<Image> backdrop_;
    Point backdropOrigin_;
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace rt
