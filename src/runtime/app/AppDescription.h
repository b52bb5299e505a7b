#pragma once

#include <string>
#include <vector>

namespace rt {

// A font the app's texts may name.
struct FontFace {
    std::string name;                       // the name texts ask for
    std::string file;                       // in the app folder's Assets/Fonts
    std::vector<std::string> systemCopies;  // the same face from the system's font packages
    std::string script;                     // the HarfBuzz script to shape with ("Deva"), or empty
    bool legacyEncoded = false;             // its texts are converted to Unicode before shaping
};

// What the runtime knows of the app it runs; nothing else about the app is built into it.
struct AppDescription {
    std::string title = "App";       // the window's title
    std::string dataFolder = "app";  // the per-user data folder's name
    double stageWidth = 600;         // stage pixels across, whatever the window's size
    std::vector<FontFace> fonts;     // the first also serves names that none of them has
};

}  // namespace rt
