#pragma once

#include <memory>

#include "app/media/Captions.h"
#include "runtime/display/Container.h"

namespace rt {
class Shape;
class TextField;
}  // namespace rt

// The strip along the bottom of the stage that shows the caption of the line being spoken, in
// the pack's script. It takes no input: taps go through to the screen under it.
class CaptionStrip : public rt::Container {
  public:
    CaptionStrip();
    void show(const Captions::Caption* caption);

  private:
    std::shared_ptr<rt::Shape> band_;
    std::shared_ptr<rt::TextField> text_;
    std::shared_ptr<rt::TextField> detail_;
};
