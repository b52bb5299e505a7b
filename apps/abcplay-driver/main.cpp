// abcplay-driver: runs the app (or the built-in test scene) on the headless backend, driven by a
// script, and prints one time-stamped line per observable event. See README.md for the contract.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "BuildInfo.h"
#include "CommandLine.h"
#include "TestScene.h"
#include "app/shell/AppEntry.h"
#include "app/shell/AppInfo.h"
#include "runtime/app/Application.h"
#include "runtime/app/Runtime.h"
#include "runtime/backend/headless/HeadlessBackend.h"
#include "runtime/backend/headless/ScriptRunner.h"
#include "runtime/display/Stage.h"

namespace {

constexpr const char* usage =
    "usage: abcplay-driver [--app-dir DIR] [--data-dir DIR] [--stage WxH] [--screen WxH] [--dpi N]\n"
    "                      [--platform TEXT] [--os TEXT] [--seed N] [--audio-delay MS]\n"
    "                      [--scene test] [SCRIPT]\n";

// Splits at the first 'x' and requires both halves to be complete numbers above zero: "800x600"
// gives 800 and 600, while "800", "800x", "800x6a" and "800x0" are refused. w and h may already be
// overwritten when it returns false, so use them only on true.
bool parseSize(const std::string& s, double& w, double& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    // strtod's end pointer must point into strings that are still alive when it is read.
    const std::string first = s.substr(0, x), second = s.substr(x + 1);
    char* end = nullptr;
    w = std::strtod(first.c_str(), &end);
    if (first.empty() || !end || *end) return false;
    h = std::strtod(second.c_str(), &end);
    return !second.empty() && end && !*end && w > 0 && h > 0;
}

// The whole string must be a decimal number: for "12a" the end pointer stops at 'a' and the result
// is false. Negative values pass, so callers that need a range test it themselves.
bool parseInt(const std::string& s, long long& out) {
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);
    return !s.empty() && end && !*end;
}

std::string freshDataDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto dir = base / ("abcplay-driver-" + std::to_string(rd()));
        std::error_code ec;
        // create_directory returns true only when this call made the folder. A name that already
        // exists draws another number, so the folder returned belongs to this run and main may
        // delete it at the end.
        if (std::filesystem::create_directory(dir, ec)) return dir.string();
    }
}

}  // namespace

// Returns 2 for a refused option or a script that cannot be opened, 0 for help, and otherwise the
// code the script runner gives.
int main(int argc, char** argv) {
    rt::HeadlessBackend::Options options;
    options.appDir = rt::build::sourceDir;
    options.renderFrames = true;
    double stageW = appDescription().stageWidth, stageH = 1000;
    std::string scene, scriptPath;
    bool help = false;

    // Builds a handler that stores its value in the given string and accepts anything. It holds a
    // reference, so the target must outlive the option table.
    auto text = [](std::string& into) {
        return [&into](const std::string& value) {
            into = value;
            return true;
        };
    };
    // Each handler returns whether it accepts the value; false makes the option a refused one. The
    // --help handler returns the result of its assignment, which is true.
    const std::vector<CommandLine::Option> table = {
        {"--help", "-h", "", [&](const std::string&) { return help = true; }, true},
        {"--app-dir", "", "a folder",
         [&](const std::string& v) {
             options.appDir = v;
             // Chosen here, it wins over a pack the app kept.
             options.appDirChosen = true;
             return true;
         }},
        {"--data-dir", "", "a folder", text(options.dataDir)},
        {"--platform", "", "a text", text(options.device.manufacturer)},
        {"--os", "", "a text", text(options.device.os)},
        {"--scene", "", "a scene", [&](const std::string& v) { return (scene = v) == "test"; }},
        {"--stage", "", "a size", [&](const std::string& v) { return parseSize(v, stageW, stageH); }},
        {"--screen", "", "a size",
         [&](const std::string& v) {
             // Read as doubles and cut to whole pixels: "800.9x600" gives 800 by 600.
             double w = 0, h = 0;
             const bool ok = parseSize(v, w, h);
             options.device.screenWidth = static_cast<int>(w);
             options.device.screenHeight = static_cast<int>(h);
             return ok;
         }},
        {"--dpi", "", "a number",
         [&](const std::string& v) {
             long long n = 0;
             const bool ok = parseInt(v, n) && n > 0;
             options.device.dpi = static_cast<int>(n);
             return ok;
         }},
        {"--seed", "", "a number",
         [&](const std::string& v) {
             long long n = 0;
             const bool ok = parseInt(v, n);
             // A negative seed wraps around the unsigned range, so -1 becomes the largest 64-bit
             // value and still gives a repeatable seed.
             options.seed = static_cast<std::uint64_t>(n);
             return ok;
         }},
        {"--audio-delay", "", "a number",
         [&](const std::string& v) {
             long long n = 0;
             const bool ok = parseInt(v, n) && n >= 0;
             options.audioStartDelayMs = static_cast<double>(n);
             return ok;
         }},
    };
    // One script, from a file or "-" (standard input, as without one).
    auto scriptWord = [&](const std::string& word) {
        if (!scriptPath.empty()) return false;
        scriptPath = word;
        return true;
    };
    CommandLine line(std::vector<std::string>(argv + 1, argv + argc), table, scriptWord);
    if (!line.ok()) {
        // The error goes to standard output in the form of an event line at time 0, while the
        // usage text goes to standard error and stays out of the event lines.
        std::printf("0 error bad option %s\n", rt::HeadlessBackend::printable(line.refused()).c_str());
        std::fputs(usage, stderr);
        return 2;
    }
    if (help) {
        std::fputs(usage, stdout);
        return 0;
    }

    // Noted before dataDir is filled in, because afterwards a folder made here and one given by
    // --data-dir look the same, and only the former may be deleted.
    bool ownDataDir = options.dataDir.empty();
    if (ownDataDir) options.dataDir = freshDataDir();

    std::ifstream file;
    if (!scriptPath.empty() && scriptPath != "-") {
        file.open(scriptPath);
        if (!file) {
            std::printf("0 error cannot read script %s\n",
                        rt::HeadlessBackend::printable(scriptPath).c_str());
            return 2;
        }
    }
    std::istream& script = file.is_open() ? static_cast<std::istream&>(file) : std::cin;

    // Software rendering and PNG writing need no display; sound is virtual.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

    int code = 0;
    {
        // The block ends the runtime and then the backend, in reverse order of creation, before
        // the data folder is removed and SDL is shut down. The runtime comes before the scene
        // because TestScene's constructor calls Runtime::get().
        rt::HeadlessBackend backend(options);
        rt::Runtime runtime(backend, stageW, stageH, appDescription());
        // The stage alone holds the app: it may replace itself (another content pack).
        if (scene == "test") {
            runtime.stage().addChild(std::make_shared<rt::TestScene>());
        } else if (auto root = createApp()) {
            runtime.stage().addChild(std::move(root));
        }
        // A window gains focus at start; so does the headless app.
        runtime.application().activate();
        rt::ScriptRunner runner(backend, runtime);
        code = runner.run(script);
        backend.settle();
        // Takes the scene off the stage while the runtime still exists, since scene objects may
        // call it until they are gone.
        runtime.stage().removeChildren();
    }

    if (ownDataDir) {
        std::error_code ec;
        // The error_code form does not throw, so a folder that cannot be removed leaves the
        // script's exit code unchanged.
        std::filesystem::remove_all(options.dataDir, ec);
    }
    IMG_Quit();
    SDL_Quit();
    return code;
}
