#pragma once

#include <memory>

namespace rt {
class DisplayObject;
}

// The app's root object; the backend calls it once the runtime and its stage exist and adds the
// result to the stage.
std::shared_ptr<rt::DisplayObject> createApp();
