#pragma once

#include <filesystem>

namespace rt {

// Whether a Linux machine shows any GPU that GL could draw with: each DRM driver makes a render
// node (`renderD128`, ...) and NVIDIA's own driver its `nvidia0` devices. Without one, GL can only
// be a software rasterizer, and SDL's own software renderer is the cheaper way to draw.
struct GpuProbe {
    static bool hasGpu(const std::filesystem::path& devices = "/dev");
};

}  // namespace rt
