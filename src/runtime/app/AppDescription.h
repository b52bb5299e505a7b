#pragma once

#include <string>
#include <vector>

#include "runtime/text/FontFace.h"

namespace rt {

// What the runtime knows of the app it runs; nothing else about the app is built into it.
struct AppDescription {
    std::string title = "App";       // the window's title
    std::string dataFolder = "app";  // the per-user data folder's name
    double stageWidth = 600;         // stage pixels across, whatever the window's size
    std::vector<FontFace> fonts;     // the first also serves names that none of them has
};

}  // namespace rt
