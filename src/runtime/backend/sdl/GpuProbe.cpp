/*
 * Looks for GPU device entries by name prefix alone, without opening them.
 */
#include "runtime/backend/sdl/GpuProbe.h"

#include <string>

namespace rt {

namespace {

bool holdsEntryStartingWith(const std::filesystem::path& dir, const std::string& prefix) {
    std::error_code ec;
    // A missing or unreadable directory sets ec instead of throwing, and so counts as holding no
    // match.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().rfind(prefix, 0) == 0) return true;
    }
    return false;
}

}  // namespace

bool GpuProbe::hasGpu(const std::filesystem::path& devices) {
    return holdsEntryStartingWith(devices / "dri", "renderD") || holdsEntryStartingWith(devices, "nvidia");
}

}  // namespace rt
