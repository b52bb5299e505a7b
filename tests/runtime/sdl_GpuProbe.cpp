// Whether the machine shows a GPU: what decides between accelerated GL and SDL's own software
// renderer on Linux.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/backend/sdl/GpuProbe.h"

namespace fs = std::filesystem;

// Builds a small devices folder for each case and points the probe at it, so the answer does not
// depend on the real devices of the machine running the test.
TEST(GpuProbe, ARenderNodeOrAnNvidiaDeviceIsAGpu) {
    struct Case {
        const char* what;
        std::vector<std::string> devices;  // paths below the devices folder
        bool gpu;
    };
    const Case cases[] = {
        {"no /dev/dri at all (a container, a headless server)", {"null", "tty0"}, false},
        {"display outputs only, no render node", {"dri/card0"}, false},
        {"a DRM render node", {"dri/card0", "dri/renderD128"}, true},
        {"a second GPU's node only", {"dri/renderD129"}, true},
        {"NVIDIA's own driver", {"nvidia0", "nvidiactl"}, true},
        {"a name that only contains the word", {"dri/by-path/pci-renderD128"}, false},
    };
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("gpu-probe-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder. Otherwise nvidia0 from the case before would make
        // the last one report a GPU.
        fs::remove_all(root);
        fs::create_directories(root);
        for (const auto& device : c.devices) {
            // Names such as dri/card0 need their parent folder first. Ordinary one-byte files
            // stand in for device nodes, which works because the probe accepts them by name.
            fs::create_directories((root / device).parent_path());
            std::ofstream(root / device).put('\0');
        }
        EXPECT_EQ(rt::GpuProbe::hasGpu(root), c.gpu);
    }
    fs::remove_all(root);
    EXPECT_FALSE(rt::GpuProbe::hasGpu(root)) << "a missing folder is no GPU";
}
