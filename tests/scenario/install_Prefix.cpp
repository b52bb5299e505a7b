// `cmake --install` into a temporary prefix: the installed program finds the installed content
// through its prefix (run from outside the source tree), and the desktop entry, metadata and icons
// are where desktops look and pass their validators.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "BuildInfo.h"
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
    EXPECT_EQ(run.err.find("Font not available"), std::string::npos) << run.err;

    // The Hindi pack's shared folders link to the English pack's and still resolve once installed.
    fs::path hi = content / "packs" / "hi";
    EXPECT_TRUE(fs::is_regular_file(hi / "Assets" / "xml" / "data.xml"));
    EXPECT_TRUE(fs::is_regular_file(hi / "Assets" / "Fonts" / "SourceSans3-Regular.ttf"));
    EXPECT_TRUE(fs::is_directory(hi / "Assets" / "Audios" / "Music"));
    AppRun hindi =
        AppRun::run(program.string(), {"--app-dir", hi.string(), "--data-dir", data.string(), "--verbose"},
                    "track: ", 15, {}, "/");
    EXPECT_TRUE(hindi.sawUntil) << hindi.out << hindi.err;
}

// A face the system's font packages hold byte for byte is left out of the installed pack (the app
// reads it from the system's copy, as the first test's run shows); every other one is installed as
// shipped.
TEST(Install, EveryFontReadsAsShipped) {
    const fs::path fonts = prefix() / "share" / "abcplay" / "Assets" / "Fonts";
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(ABCPLAY_SOURCE_DIR) / "Assets" / "Fonts")) {
        if (entry.path().extension() != ".ttf") continue;
        const std::string shipped = readAll(entry.path());
        const fs::path installed = fonts / entry.path().filename();
        if (fs::exists(fs::symlink_status(installed))) {
            EXPECT_FALSE(fs::is_symlink(installed)) << installed << ": a link out of the pack is refused";
            EXPECT_TRUE(readAll(installed) == shipped) << installed;
            continue;
        }
        bool onSystem = false;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator("/usr/share/fonts", ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->path().filename() == entry.path().filename() && readAll(it->path()) == shipped)
                onSystem = true;
        EXPECT_TRUE(onSystem) << entry.path().filename()
                              << " is neither installed nor on the system as shipped";
    }
}

// What a distribution asks beside the program: a manual page made from --help, the changelog and
// a machine-readable copyright, all of the release the build is.
TEST(Install, ManualChangelogAndCopyrightAreOfThisRelease) {
    const fs::path& root = prefix();
    auto gunzip = [](const fs::path& file) {
        auto [status, text] = validate("gzip -dc '" + file.string() + "'");
        EXPECT_EQ(status, 0) << file << text;
        return text;
    };
    const std::string man = gunzip(root / "share" / "man" / "man1" / "abcplay.1.gz");
    EXPECT_NE(man.find(".TH ABCPLAY \"1\""), std::string::npos) << man.substr(0, 400);
    // Every option of --help, with its text, and the sections --help has no room for.
    AppRun help = AppRun::run(ABCPLAY_APP, {"--help"});
    std::regex option("\n  (-h, )?(--[a-z-]+)");
    int options = 0;
    for (std::sregex_iterator it(help.out.begin(), help.out.end(), option), end; it != end; ++it, ++options) {
        std::string name = std::regex_replace((*it)[2].str(), std::regex("-"), "\\-");
        EXPECT_NE(man.find("\\fB" + name), std::string::npos) << (*it)[2] << " is not in the manual";
    }
    EXPECT_GE(options, 7);
    for (const char* section : {".SH FILES", ".SH ENVIRONMENT", "ABCPLAY_APP_DIR", ".local/share/abcplay/"})
        EXPECT_NE(man.find(section), std::string::npos) << section;

    const std::string version = rt::build::versionNumber;
    const std::string changelog = gunzip(root / "share" / "doc" / "abcplay" / "changelog.gz");
    EXPECT_EQ(changelog.rfind("abcplay (" + version + ") ", 0), 0u) << changelog.substr(0, 80);
    const std::string metainfo =
        readAll(root / "share" / "metainfo" / (std::string(appId) + ".metainfo.xml"));
    std::smatch release;
    ASSERT_TRUE(std::regex_search(metainfo, release, std::regex("<release version=\"([^\"]+)\"")));
    EXPECT_EQ(release[1], version) << "the metadata's newest release is not this one";

    const std::string copyright = readAll(root / "share" / "doc" / "abcplay" / "copyright");
    EXPECT_EQ(
        copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
        0u);
    // Every licence a Files paragraph names has its text.
    std::regex used("\nLicense: ([^\n]+)\n(?! )");
    for (std::sregex_iterator it(copyright.begin(), copyright.end(), used), end; it != end; ++it) {
        std::regex split(" and ");
        const std::string names = (*it)[1];
        for (std::sregex_token_iterator n(names.begin(), names.end(), split, -1), e; n != e; ++n)
            EXPECT_NE(copyright.find("\nLicense: " + n->str() + "\n "), std::string::npos)
                << "no text for " << *n;
    }
}

// One desktop entry per language, each starting the installed program on its own pack.
TEST(Install, EachDesktopEntryStartsItsPack) {
    const fs::path& root = prefix();
    // The Hindi pack retitled, so that each run shows which pack it started.
    fs::path hindi = root / "share" / "abcplay" / "packs" / "hi" / "Assets" / "xml" / "data.xml";
    std::string retitled = std::regex_replace(readAll(hindi), std::regex("<AppTitle>[^<]*</AppTitle>"),
                                              "<AppTitle>Installed Hindi</AppTitle>");
    std::ofstream(hindi, std::ios::binary | std::ios::trunc) << retitled;
    struct Entry {
        std::string file, title;
    };
    for (const Entry& e : {Entry{std::string(appId) + ".desktop", "ABC Play"},
                           Entry{std::string(appId) + ".Hindi.desktop", "Installed Hindi"}}) {
        fs::path entry = root / "share" / "applications" / e.file;
        ASSERT_TRUE(fs::is_regular_file(entry)) << entry;
        const std::string text = readAll(entry);
        EXPECT_NE(text.find(std::string("\nIcon=") + appId + "\n"), std::string::npos) << text;
        // Docks match the window to its launcher by the window's class, the program's name.
        EXPECT_NE(text.find("\nStartupWMClass=abcplay\n"), std::string::npos) << text;
        std::smatch exec;
        ASSERT_TRUE(std::regex_search(text, exec, std::regex("\nExec=abcplay( [^\n]*)?\n"))) << text;
        std::vector<std::string> args;
        std::istringstream words(exec[1].str());
        for (std::string w; words >> w;) args.push_back(w);
        args.insert(args.end(), {"--verbose", "--data-dir", (root / "data").string()});
        AppRun run = AppRun::run((root / "bin" / "abcplay").string(), args, "track: " + e.title, 15, {}, "/");
        EXPECT_TRUE(run.sawUntil) << e.file << run.out << run.err;
        EXPECT_EQ(run.err, "") << e.file;
        if (onPath("desktop-file-validate")) {
            auto [status, output] = validate("desktop-file-validate '" + entry.string() + "'");
            EXPECT_EQ(status, 0) << output;
            EXPECT_EQ(output, "") << output;
        }
    }
}

TEST(Install, IconsAreWhereDesktopsLook) {
    const fs::path& root = prefix();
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
