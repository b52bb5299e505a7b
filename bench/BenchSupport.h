#pragma once

// What the benchmarks share: the real app folder on a quiet headless backend.

#include <fstream>
#include <sstream>
#include <string>

#include "runtime/backend/headless/HeadlessBackend.h"

namespace bench {

inline std::string readText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The repository's app folder, a fixed seed and no output lines; `renderFrames` draws each
// changed frame offscreen as the driver does.
inline rt::HeadlessBackend::Options headlessOptions(bool renderFrames = true) {
    rt::HeadlessBackend::Options o;
    o.appDir = ABCPLAY_SOURCE_DIR;
    o.dataDir = "/tmp";
    o.seed = 1;
    o.renderFrames = renderFrames;
    o.sink = [](const std::string&) {};
    return o;
}

}  // namespace bench
