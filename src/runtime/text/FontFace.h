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

}  // namespace rt
