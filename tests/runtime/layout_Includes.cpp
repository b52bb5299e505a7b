/*
 * Walks the source tree, takes the quoted includes out of its .h, .cpp and .in files and fails
 * with a list of those that break the order of the layers. wrongArrows finds the pairs of file and
 * target, wrongArrow judges one pair from the two path strings alone, and layerOf turns a folder
 * into its rank. Since the judging needs no disk, the second test can feed it made-up paths while
 * the first covers the real tree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

// The include arrows of the source tree run one way: the runtime's folders from core up to the
// backends and never into the app, and no activity reaches into another activity's folder.

namespace {

namespace fs = std::filesystem;

// Lowest first: a folder may include its own headers and those of the folders before it.
const std::vector<std::string> runtimeLayers = {"core", "event",   "text",  "render", "io",
                                                "time", "display", "audio", "app",    "backend"};

// The rank is the index in runtimeLayers, so "core" gives 0 and "backend" 9; -1 marks a folder
// that is not listed.
int layerOf(const std::string& folder) {
    for (std::size_t i = 0; i < runtimeLayers.size(); ++i)
        if (runtimeLayers[i] == folder) return static_cast<int>(i);
    return -1;
}

// What follows the last slash is kept too, so the result has at least one part, even for an empty
// path, and callers may read the first without a check. "runtime/io/Store.cpp" gives three parts.
std::vector<std::string> parts(const std::string& path) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1)
        out.push_back(path.substr(start, slash - start));
    out.push_back(path.substr(start));
    return out;
}

// What is wrong with `file` (below src/) including `target` (as written), or nothing.
std::string wrongArrow(const std::string& file, const std::string& target) {
    const auto f = parts(file), t = parts(target);
    if (f[0] == "runtime" && t[0] == "app") return "the runtime includes the app";
    // Three parts or more mean a folder below runtime/; a file lying straight in runtime/ has no
    // layer and is not judged by rank.
    if (f[0] == "runtime" && f.size() > 2 && t[0] == "runtime" && t.size() > 2) {
        const int from = layerOf(f[1]), to = layerOf(t[1]);
        // Must come before the comparison: with from at -1, a listed target would count as higher
        // and get the wrong message.
        if (from < 0) return "runtime/" + f[1] + " is in no layer";
        // Equal ranks pass, so a folder may include itself. From time (5) to display (6) is wrong,
        // from display (6) to render (3) is not.
        if (to > from) return "runtime/" + f[1] + " reaches up to runtime/" + t[1];
    }
    // Both sides need four parts, so that the third is an activity's folder and not a file lying
    // straight in app/activities.
    if (f.size() > 3 && f[0] == "app" && f[1] == "activities" && t.size() > 3 && t[0] == "app" &&
        t[1] == "activities" && t[2] != f[2])
        return "activity " + f[2] + " includes activity " + t[2];
    return {};
}

std::vector<std::string> wrongArrows(const fs::path& src) {
    // Only the quoted form counts, with nothing but blanks before the hash; the group captures the
    // path between the quotes.
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".in")) continue;
        // Relative to src and with forward slashes on every platform, so that the first part is
        // "runtime" or "app", as wrongArrow expects.
        const std::string file = fs::relative(entry.path(), src).generic_string();
        std::ifstream in(entry.path());
        std::smatch m;
        for (std::string line; std::getline(in, line);) {
            if (!std::regex_search(line, m, include)) continue;
            // m points into line, so its group has to be used before the next getline overwrites
            // the text.
            if (auto why = wrongArrow(file, m[1]); !why.empty())
                out.push_back(file + " includes " + m[1].str() + ": " + why);
        }
    }
    return out;
}

TEST(Layers, IncludesRunDownTheLayersAndNoActivityIncludesAnother) {
    // Compared with an empty list, not just tested for emptiness, so that a failure prints the
    // offending includes.
    EXPECT_EQ(wrongArrows(fs::path(ABCPLAY_SOURCE_DIR) / "src"), std::vector<std::string>{});
}

TEST(Layers, ArrowsUpAndAcrossAreTold) {
    // runtime/newfolder is wrong even towards core, the lowest layer, because it has no rank
    // itself. app/shell may include an activity: the rule between activities binds only files
    // inside one.
    const struct {
        const char* file;
        const char* target;
        bool wrong;
    } cases[] = {
        {"runtime/io/Store.cpp", "app/model/Model.h", true},
        {"runtime/backend/sdl/SdlBackend.cpp", "app/shell/Main.h", true},
        {"runtime/io/TextLoader.cpp", "runtime/app/Runtime.h", true},
        {"runtime/render/SdlRenderer.cpp", "runtime/display/TextField.h", true},
        {"runtime/time/Tweens.cpp", "runtime/display/DisplayObject.h", true},
        {"runtime/newfolder/Thing.cpp", "runtime/core/Geometry.h", true},
        {"app/activities/bingo/BingoView.cpp", "app/activities/letters/AlphabetsView.h", true},
        {"runtime/display/Bitmap.cpp", "runtime/render/Image.h", false},
        {"runtime/display/Clip.h", "runtime/display/DisplayObject.h", false},
        {"runtime/backend/sdl/SdlBackend.cpp", "runtime/app/Runtime.h", false},
        {"app/activities/bingo/BingoView.cpp", "app/activities/bingo/BingoBox.h", false},
        {"app/activities/bingo/BingoView.cpp", "app/view/Screen.h", false},
        {"app/shell/ScreenKinds.cpp", "app/activities/ride/RideView.h", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!wrongArrow(c.file, c.target).empty(), c.wrong) << c.file << " includes " << c.target;
}

}  // namespace
