#pragma once

#include <string>

namespace rt {

class EventDispatcher;

// One event class for every kind: the system's events carry at most a text, a pointer position,
// a swipe offset or a key, so a hierarchy would only add casts.
class Event {
  public:
    // Runtime event types. The app's own events use their own strings ("HOME_CLICK", "finish", ...).
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* IO_ERROR = "ioError";
    static constexpr const char* SECURITY_ERROR = "securityError";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* LAYOUT = "layout";  // a drawing knows its intrinsic size
    static constexpr const char* SOUND_COMPLETE = "soundComplete";
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* CLICK = "click";
    static constexpr const char* SWIPE = "gestureSwipe";
    static constexpr const char* KEY_DOWN = "keyDown";
    // A character typed while no input field has the focus, on the stage, in `data` (UTF-8).
    static constexpr const char* TEXT_INPUT = "textInput";
    static constexpr const char* CHANGE = "change";

    // Key names carried in `key`.
    static constexpr const char* KEY_BACK = "back";
    static constexpr const char* KEY_ENTER = "enter";
    // F11, or Alt+Enter: the desktop's fullscreen switch.
    static constexpr const char* KEY_FULLSCREEN = "fullscreen";

    explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
        : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}
    virtual ~Event() = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    bool cancelable() const { return cancelable_; }
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }

    void stopPropagation() { propagationStopped_ = true; }
    void stopImmediatePropagation() { propagationStopped_ = immediateStopped_ = true; }
    void preventDefault() {
        if (cancelable_) defaultPrevented_ = true;
    }
    bool isDefaultPrevented() const { return defaultPrevented_; }
    bool isPropagationStopped() const { return propagationStopped_; }

    std::string data;               // data events: a loaded text, an error text
    double stageX = 0, stageY = 0;  // pointer events, stage coordinates
    double localX = 0, localY = 0;  // pointer events, in the current target's coordinates
    int offsetX = 0, offsetY = 0;   // swipe: -1, 0 or +1
    std::string key;                // key events: KEY_BACK, KEY_ENTER or the key's name
    int touchPointId = 0;           // 0 for the mouse
    bool touch = false;             // a press from a finger (the mouse: false)

  private:
    friend class EventDispatcher;
    std::string type_;
    bool bubbles_;
    bool cancelable_;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    bool propagationStopped_ = false;
    bool immediateStopped_ = false;
    bool defaultPrevented_ = false;
};

}  // namespace rt
