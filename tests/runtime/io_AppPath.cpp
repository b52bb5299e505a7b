/*
 * Checks how rt::resolveAppPath turns a path into a file path, first by its spelling alone and
 * then by where links lead. The call takes no root folder, so each test first builds a TestRuntime
 * whose options name the folders. Tables pair a path with the expected result, nullopt meaning
 * refused. The second test lays out a real tree of files and links under the temporary folder and
 * removes it at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "runtime/core/AppPath.h"
#include "support/TestRuntime.h"

namespace {

TEST(AppPath, ResolvesOnlyPathsInsideTheAppFolder) {
    TestRuntime::Options o;
    o.appDir = "/opt/abc";
    TestRuntime t(o);
    struct Case {
        std::string path;
        std::optional<std::string> expected;
    };
    // Two dots are refused only as a whole component, with either slash, so ..hidden passes while
    // a/../b fails though it would stay inside. The last path needs its explicit length, 8
    // characters, the zero byte and 10 more making 19: built from the bare literal it would end at
    // the zero byte and read as Assets/x.
    const Case cases[] = {
        {"Assets/x.svg", "/opt/abc/Assets/x.svg"},
        {"Assets/Images/Words/a b.png", "/opt/abc/Assets/Images/Words/a b.png"},
        {"Assets/..hidden/x", "/opt/abc/Assets/..hidden/x"},
        {"", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"\\Windows\\x", std::nullopt},
        {"C:/x", std::nullopt},
        {"..", std::nullopt},
        {"../x", std::nullopt},
        {"a/../b", std::nullopt},
        {"a\\..\\b", std::nullopt},
        {"a/..", std::nullopt},
        {std::string("Assets/x\0/../../etc", 19), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::resolveAppPath(c.path), c.expected) << c.path;
}

// Links, to files and to folders, are resolved before the path is judged: where a path finally
// leads must lie in the pack or in the app's own content, which the packs shipped with it share.
TEST(AppPath, LinksMustEndInsideThePackOrTheAppsOwnContent) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("abcplay-apppath-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path app = root / "app", own = root / "own", elsewhere = root / "elsewhere";
    fs::create_directories(app / "Assets/Images");
    fs::create_directories(own / "Assets/Library");
    fs::create_directories(elsewhere);
    std::ofstream(app / "Assets/Images/real.png") << "x";
    std::ofstream(own / "Assets/Library/art.svg") << "x";
    std::ofstream(elsewhere / "tune.mp3") << "x";
    std::ofstream(root / "secret.txt") << "x";
    fs::create_symlink("real.png", app / "Assets/Images/same.png");
    fs::create_symlink("/etc/passwd", app / "Assets/Images/passwd.png");
    // A relative target starts at the link's own folder: three steps up from app/Assets/Images is
    // root, so this leads to secret.txt beside the app folder.
    fs::create_symlink("../../../secret.txt", app / "Assets/Images/up.png");
    fs::create_symlink("/dev/zero", app / "Assets/Images/zero.png");
    fs::create_symlink("gone.png", app / "Assets/Images/dangling.png");
    fs::create_directory_symlink(own / "Assets/Library", app / "Assets/Library");
    fs::create_symlink("art.svg", own / "Assets/Library/alias.svg");
    fs::create_symlink("../../../secret.txt", own / "Assets/Library/leak.svg");
    fs::create_directory_symlink("/", app / "Assets/Images/root");
    fs::create_directory_symlink(elsewhere, app / "Assets/Audios");

    TestRuntime::Options o;
    o.appDir = app.string();
    o.contentDir = own.string();
    TestRuntime t(o);
    // Existing files come back in canonical form, so the expected paths must be canonical too, in
    // case the temporary folder is itself reached through a link. Missing and dangling names keep
    // the spelling of app.
    const fs::path real = fs::canonical(app);
    const fs::path ownArt = fs::canonical(own) / "Assets/Library/art.svg";
    struct Case {
        std::string path;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"Assets/Images/real.png", (real / "Assets/Images/real.png").string()},
        {"Assets/Images/same.png", (real / "Assets/Images/real.png").string()},
        {"Assets/Images/missing.png", app.string() + "/Assets/Images/missing.png"},
        {"Assets/Images/dangling.png", app.string() + "/Assets/Images/dangling.png"},
        {"Assets/Images/passwd.png", std::nullopt},
        {"Assets/Images/up.png", std::nullopt},
        {"Assets/Images/zero.png", std::nullopt},
        {"Assets/Library/art.svg", ownArt.string()},
        {"Assets/Library/alias.svg", ownArt.string()},
        {"Assets/Library/leak.svg", std::nullopt},
        {"Assets/Images/root/etc/passwd", std::nullopt},
        {"Assets/Audios/tune.mp3", std::nullopt},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(rt::resolveAppPath(c.path, &why), c.expected) << c.path;
        EXPECT_EQ(why, c.expected ? "" : rt::linkOutText) << c.path;
    }
    // Links are deleted without being followed, so their targets outside the tree stay.
    fs::remove_all(root);
}

}  // namespace
