#pragma once

#include "runtime/display/Clip.h"

// A two-state button: frame 1 shows the unselected face, frame 2 the selected one. A click flips
// it (while enabled) and then dispatches "CLICKED", bubbling, with the button as its target.
class ToggleButton : public rt::Clip {
  public:
    static constexpr const char* CLICKED = "CLICKED";

    explicit ToggleButton(int frames = 2);

    bool selected() const { return selected_; }
    // Shows frame 2 (true) or frame 1 (false) and stops; dispatches nothing.
    void setSelected(bool value);

    bool enabled = true;

  private:
    bool selected_ = false;
};
