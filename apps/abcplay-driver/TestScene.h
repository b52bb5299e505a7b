#pragma once

#include <memory>

#include "runtime/display/Container.h"

namespace rt {

// A small scene for checking the driver and the headless backend without the app: named buttons
// that log their taps and open addresses, a nested panel, a hidden object, two objects with the
// same name, a playing clip, a label, an input field, and logged swipes, keys and activation.
class TestScene : public Container {
  public:
    TestScene();
};

}  // namespace rt
