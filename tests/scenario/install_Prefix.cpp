// `cmake --install` into a temporary prefix: the installed program finds the installed content
// through its prefix (run from outside the source tree), and the desktop entry, metadata and icons
// are where desktops look and pass their validators.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "support/AppRun.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* appId = "example.abcplay.AbcPlay";

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Installs the build tree once per test program.
const fs::path& prefix() {
    static const fs::path dir = [] {
        std::random_device rd;
        fs::path p = fs::temp_directory_path() / ("abcplay-install-" + std::to_string(rd()));
        std::string command = std::string("'") + ABCPLAY_CMAKE + "' --install '" + ABCPLAY_BUILD_DIR +
                              "' --prefix '" + p.string() + "' >'" + p.string() + ".log' 2>&1";
        if (std::system(command.c_str()) != 0)
            ADD_FAILURE() << "cmake --install failed:\n" << readAll(p.string() + ".log");
        return p;
    }();
    // Removed when the test program ends.
    static const struct Cleanup {
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(dir, ec);
            for (const char* log : {".log", ".validate.log"}) fs::remove(dir.string() + log, ec);
        }
    } cleanup;
    return dir;
}

bool onPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a validator; its status and everything it printed.
std::pair<int, std::string> validate(const std::string& command) {
    fs::path log = prefix().string() + ".validate.log";
    int status = std::system((command + " >'" + log.string() + "' 2>&1").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(log)};
}

}  // namespace

TEST(Install, TheInstalledProgramFindsTheInstalledContent) {
    const fs::path& root = prefix();
    fs::path program = root / "bin" / "abcplay";
    ASSERT_TRUE(fs::is_regular_file(program));
    fs::path content = root / "share" / "abcplay";
    ASSERT_TRUE(fs::is_regular_file(content / "Assets" / "xml" / "data.xml"));
    // Retitled so that a run of the source tree's content cannot pass for the installed one.
    fs::path xml = content / "Assets" / "xml" / "data.xml";
    std::string text = std::regex_replace(readAll(xml), std::regex("<AppTitle>[^<]*</AppTitle>"),
                                          "<AppTitle>Installed Copy</AppTitle>");
    std::ofstream(xml, std::ios::binary | std::ios::trunc) << text;

    fs::path data = root / "data";
    AppRun run = AppRun::run(program.string(), {"--data-dir", data.string(), "--verbose"},
                             "track: Installed Copy", 15, {}, fs::temp_directory_path().string());
    EXPECT_TRUE(run.sawUntil) << run.out << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("could not be loaded"), std::string::npos) << run.err;

    // The Hindi pack's shared folders link to the English pack's and still resolve once installed.
    fs::path hi = content / "packs" / "hi";
    EXPECT_TRUE(fs::is_regular_file(hi / "Assets" / "xml" / "data.xml"));
    EXPECT_TRUE(fs::is_regular_file(hi / "Assets" / "Fonts" / "Andika-Regular.ttf"));
    EXPECT_TRUE(fs::is_directory(hi / "Assets" / "Audios" / "Music"));
    AppRun hindi = AppRun::run(program.string(), {"--pack", "hi", "--data-dir", data.string(), "--verbose"},
                               "track: ", 15, {}, "/");
    EXPECT_TRUE(hindi.sawUntil) << hindi.out << hindi.err;
}

TEST(Install, DesktopEntryAndIconsAreWhereDesktopsLook) {
    const fs::path& root = prefix();
    fs::path entry = root / "share" / "applications" / (std::string(appId) + ".desktop");
    ASSERT_TRUE(fs::is_regular_file(entry));
    std::string text = readAll(entry);
    EXPECT_NE(text.find("\nExec=abcplay"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("\nIcon=") + appId + "\n"), std::string::npos) << text;
    for (const char* size :
         {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256", "512x512"}) {
        fs::path png = root / "share" / "icons" / "hicolor" / size / "apps" / (std::string(appId) + ".png");
        ASSERT_TRUE(fs::is_regular_file(png)) << png;
        // A PNG's width and height, big-endian at bytes 16 and 20, match the folder's size.
        std::string head = readAll(png).substr(0, 24);
        ASSERT_EQ(head.size(), 24u);
        auto be = [&](int at) {
            return (unsigned char)head[at] << 24 | (unsigned char)head[at + 1] << 16 |
                   (unsigned char)head[at + 2] << 8 | (unsigned char)head[at + 3];
        };
        const int n = std::stoi(size);
        EXPECT_EQ(be(16), n) << png;
        EXPECT_EQ(be(20), n) << png;
    }
    EXPECT_TRUE(fs::is_regular_file(root / "share" / "icons" / "hicolor" / "scalable" / "apps" /
                                    (std::string(appId) + ".svg")));

    if (!onPath("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils)";
    auto [status, output] = validate("desktop-file-validate '" + entry.string() + "'");
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("error"), std::string::npos) << output;
    EXPECT_EQ(output.find("warning"), std::string::npos) << output;
}

TEST(Install, MetadataValidatesAndShowsTheReadmePictures) {
    const fs::path& root = prefix();
    fs::path metainfo = root / "share" / "metainfo" / (std::string(appId) + ".metainfo.xml");
    ASSERT_TRUE(fs::is_regular_file(metainfo));
    std::string text = readAll(metainfo);
    EXPECT_NE(text.find(std::string("<launchable type=\"desktop-id\">") + appId + ".desktop</launchable>"),
              std::string::npos);
    EXPECT_NE(text.find("<content_rating type=\"oars-1.1\""), std::string::npos);
    // Every screenshot is a picture the README shows, and is in the repository.
    const std::string readme = readAll(fs::path(ABCPLAY_SOURCE_DIR) / "README.md");
    std::regex shot("<image[^>]*>https://[^<]*/(docs/[^<]+\\.png)</image>");
    int shots = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), shot), end; it != end; ++it, ++shots) {
        const std::string file = (*it)[1];
        EXPECT_TRUE(fs::is_regular_file(fs::path(ABCPLAY_SOURCE_DIR) / file)) << file;
        EXPECT_NE(readme.find("(" + file + ")"), std::string::npos) << "the README does not show " << file;
    }
    EXPECT_GE(shots, 2) << "the menu and a letter slide";

    if (!onPath("appstreamcli")) GTEST_SKIP() << "appstreamcli is not installed (appstream)";
    auto [status, output] = validate("appstreamcli validate --no-net --explain '" + metainfo.string() + "'");
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("W: "), std::string::npos) << output;
    EXPECT_EQ(output.find("E: "), std::string::npos) << output;
}
