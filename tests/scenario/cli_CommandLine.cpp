// The app's command line through the real `abcplay` binary: early exits print and leave at once;
// a run opens its window on the dummy video driver and is ended with SIGTERM.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "BuildInfo.h"
#include "support/AppRun.h"

namespace fs = std::filesystem;

namespace {

// Folders made by the tests, removed when the test program ends.
struct TempDirs {
    std::vector<fs::path> dirs;
    ~TempDirs() {
        std::error_code ec;
        for (const auto& d : dirs) fs::remove_all(d, ec);
    }
};

fs::path freshDir(const std::string& tag) {
    static TempDirs made;
    std::random_device rd;
    fs::path dir = fs::temp_directory_path() / ("abcplay-cli-" + tag + "-" + std::to_string(rd()));
    fs::create_directories(dir);
    made.dirs.push_back(dir);
    return dir;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A copy of the shell fixture whose title tells it apart from every other pack.
fs::path titledFixture(const std::string& title) {
    fs::path dir = freshDir("pack");
    fs::copy(fs::path(ABCPLAY_FIXTURES) / "shell" / "english", dir, fs::copy_options::recursive);
    fs::path xml = dir / "Assets" / "xml" / "data.xml";
    std::string text = std::regex_replace(readAll(xml), std::regex("<AppTitle>[^<]*</AppTitle>"),
                                          "<AppTitle>" + title + "</AppTitle>");
    std::ofstream(xml, std::ios::binary | std::ios::trunc) << text;
    return dir;
}

}  // namespace

TEST(CommandLine, HelpListsEveryOptionAndVersionNamesTheRelease) {
    for (const char* flag : {"--help", "-h"}) {
        AppRun run = AppRun::run(ABCPLAY_APP, {flag}, "", 10);
        EXPECT_EQ(run.exitCode, 0) << flag;
        EXPECT_FALSE(run.terminated) << flag << " opened the app instead of leaving";
        EXPECT_EQ(run.err, "") << flag;
        // The source tree's packs are the build's installed ones.
        for (const char* option : {"--app-dir DIR", "--pack NAME", "hi (Hindi)", "--data-dir DIR",
                                   "--fullscreen", "--window", "--verbose", "--help", "--version"})
            EXPECT_NE(run.out.find(option), std::string::npos) << flag << " does not list " << option << ":\n"
                                                               << run.out;
    }
    AppRun version = AppRun::run(ABCPLAY_APP, {"--version"}, "", 10);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("abcplay ") + rt::build::versionNumber + "\n");
    EXPECT_EQ(version.err, "");
}

// Every refusal: one line on standard error naming what is wrong, status 2, and no window (the run
// ends by itself long before the SIGTERM that an opened app would need).
TEST(CommandLine, BadOptionsAndFoldersWithoutContentAreRefusedInOneLine) {
    fs::path empty = freshDir("empty");
    fs::path file = empty / "plain-file";
    std::ofstream(file) << "x";
    const std::string pack = (fs::path(ABCPLAY_FIXTURES) / "shell" / "english").string();
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::vector<std::string> mentions;  // the line names these
    };
    const std::vector<Case> cases = {
        {{"--bogus"}, {}, {"unknown option --bogus"}},
        {{"-x", "--help"}, {}, {"unknown option -x"}},
        {{"stray"}, {}, {"unexpected argument stray"}},
        {{"--app-dir"}, {}, {"--app-dir needs a folder"}},
        {{"--app-dir="}, {}, {"--app-dir needs a folder"}},
        {{"--data-dir"}, {}, {"--data-dir needs a folder"}},
        {{"--fullscreen=yes"}, {}, {"--fullscreen takes no value"}},
        {{"--verbose=1"}, {}, {"--verbose takes no value"}},
        {{"--pack"}, {}, {"--pack needs a pack's name"}},
        {{"--pack="}, {}, {"--pack needs a pack's name"}},
        {{"--pack", "xx"}, {}, {"no installed pack xx", "installed: hi"}},
        // A name, never a path out of the packs folder.
        {{"--pack", ".."}, {}, {"no installed pack .."}},
        {{"--pack", "../packs/hi"}, {}, {"no installed pack ../packs/hi"}},
        {{"--pack", "hi", "--app-dir", pack}, {}, {"give one"}},
        {{"--app-dir", empty.string()}, {}, {empty.string(), "Assets/xml/data.xml"}},
        {{"--app-dir=" + (empty / "missing").string()},
         {},
         {(empty / "missing").string(), "Assets/xml/data.xml"}},
        {{"--app-dir", file.string()}, {}, {file.string(), "Assets/xml/data.xml"}},
        // The default folder is checked as strictly as a chosen one.
        {{}, {{"ABCPLAY_APP_DIR", empty.string()}}, {empty.string(), "Assets/xml/data.xml"}},
        {{"--app-dir", pack, "--data-dir", (file / "sub").string()},
         {},
         {(file / "sub").string(), "data folder"}},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const auto& a : c.args) label += a + " ";
        AppRun run = AppRun::run(ABCPLAY_APP, c.args, "", 10, c.env);
        EXPECT_EQ(run.exitCode, 2) << label << run.err;
        EXPECT_FALSE(run.terminated) << label << "opened the app";
        EXPECT_EQ(run.out, "") << label;
        auto lines = run.errLines();
        ASSERT_EQ(lines.size(), 1u) << label << run.err;
        EXPECT_EQ(lines[0].rfind("abcplay: ", 0), 0u) << lines[0];
        for (const auto& m : c.mentions) EXPECT_NE(lines[0].find(m), std::string::npos) << label << lines[0];
    }
}

// The chosen pack is the one shown, in a window or full screen; the data folder is made when missing.
TEST(CommandLine, AppDirAndDataDirAreTheOnesUsed) {
    fs::path pack = titledFixture("Fixture Pack");
    for (const char* mode : {"--window", "--fullscreen"}) {
        fs::path data = freshDir("data") / "new" / "deeper";
        AppRun run = AppRun::run(ABCPLAY_APP,
                                 {"--app-dir", pack.string(), "--data-dir", data.string(), mode, "--verbose"},
                                 "track: Fixture Pack", 15);
        EXPECT_TRUE(run.sawUntil) << mode << " did not start the chosen pack:\n" << run.out << run.err;
        EXPECT_TRUE(run.terminated) << mode;
        EXPECT_EQ(run.exitCode, 0) << mode << " did not quit cleanly on SIGTERM:\n" << run.err;
        EXPECT_TRUE(fs::is_directory(data)) << mode;
    }
    // The same through the environment, which `--app-dir` overrides.
    const std::string data = freshDir("data").string();
    AppRun env = AppRun::run(ABCPLAY_APP, {"--data-dir", data, "--verbose"}, "track: Fixture Pack", 15,
                             {{"ABCPLAY_APP_DIR", pack.string()}});
    EXPECT_TRUE(env.sawUntil) << env.out << env.err;
    fs::path other = titledFixture("Other Pack");
    AppRun both = AppRun::run(ABCPLAY_APP, {"--app-dir", other.string(), "--data-dir", data, "--verbose"},
                              "track: Other Pack", 15, {{"ABCPLAY_APP_DIR", pack.string()}});
    EXPECT_TRUE(both.sawUntil) << both.out << both.err;
}

// The window app's log carries pack texts (here a sound path holding a terminal's colour code and
// a line break) escaped as the driver prints them: one plain line each, nothing for the terminal.
TEST(CommandLine, PackTextsInTheLogAreEscapedLikeTheDrivers) {
    fs::path pack = titledFixture("ABC Play");
    fs::path xml = pack / "Assets" / "xml" / "data.xml";
    std::string text = std::regex_replace(readAll(xml), std::regex("<LaunchAudio>[^<]*</LaunchAudio>"),
                                          "<LaunchAudio>Music/\x1b[31mred\nforged.mp3</LaunchAudio>");
    std::ofstream(xml, std::ios::binary | std::ios::trunc) << text;
    AppRun run =
        AppRun::run(ABCPLAY_APP, {"--app-dir", pack.string(), "--data-dir", freshDir("data").string()},
                    "Sound file not found", 15);
    EXPECT_TRUE(run.sawUntil) << run.out << run.err;
    EXPECT_NE(
        run.err.find("Sound file not found: Assets/Audios/Music/\\x1b[31mred\\nforged.mp3, ErrorText: "),
        std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.err.find("\nforged"), std::string::npos);
}

// A normal run prints nothing; --verbose adds the app's progress lines on standard output.
TEST(CommandLine, OnlyVerboseRunsPrintProgress) {
    fs::path pack = titledFixture("Quiet Pack");
    const std::string data = freshDir("data").string();
    AppRun verbose = AppRun::run(ABCPLAY_APP, {"--app-dir", pack.string(), "--data-dir", data, "--verbose"},
                                 "track: Quiet Pack", 15);
    EXPECT_TRUE(verbose.sawUntil) << verbose.out << verbose.err;
    AppRun quiet = AppRun::run(ABCPLAY_APP, {"--app-dir", pack.string(), "--data-dir", data}, "", 4);
    EXPECT_TRUE(quiet.terminated);
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "");
    // Warnings still show: a pack whose content file is broken says so on standard error.
    std::ofstream(pack / "Assets" / "xml" / "data.xml", std::ios::binary | std::ios::trunc) << "<broken";
    AppRun broken = AppRun::run(ABCPLAY_APP, {"--app-dir", pack.string(), "--data-dir", data}, "", 4);
    EXPECT_EQ(broken.out, "");
    EXPECT_NE(broken.err.find("is not well-formed XML"), std::string::npos) << broken.err;
}

// The per-user store is $XDG_DATA_HOME/abcplay/; a record left one folder deeper by earlier
// releases moves there as it is.
TEST(CommandLine, TheStoreMovesUpFromTheOldFolder) {
    fs::path pack = titledFixture("Store Pack");
    fs::path home = freshDir("home");
    fs::path old = home / "share" / "abcplay" / "abcplay";
    fs::create_directories(old);
    const std::string progress = R"({"letterId": 5, "completedLetter": 3, "feedbacked": true})";
    std::ofstream(old / "flash.json") << progress;
    const std::map<std::string, std::string> env = {{"HOME", home.string()},
                                                    {"XDG_DATA_HOME", (home / "share").string()}};
    AppRun run = AppRun::run(ABCPLAY_APP, {"--app-dir", pack.string()}, "", 4, env);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readAll(home / "share" / "abcplay" / "flash.json"), progress);
    EXPECT_FALSE(fs::exists(old)) << "the emptied old folder is left behind";

    // A record in both places: the current one is kept, the old one left untouched and reported.
    fs::create_directories(old);
    std::ofstream(old / "flash.json") << R"({"letterId": 9})";
    AppRun both = AppRun::run(ABCPLAY_APP, {"--app-dir", pack.string()}, "", 4, env);
    EXPECT_NE(both.err.find("is already there"), std::string::npos) << both.err;
    EXPECT_EQ(readAll(home / "share" / "abcplay" / "flash.json"), progress);
    EXPECT_EQ(readAll(old / "flash.json"), R"({"letterId": 9})");
}
