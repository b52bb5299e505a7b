#pragma once

#include <memory>

#include "runtime/display/Clip.h"

// A round speaker button; its face `bg` can be hidden to leave the outlined speaker alone.
class VolumeBtn : public rt::Clip {
  public:
    VolumeBtn();
    std::shared_ptr<rt::DisplayObject> bg;
};
