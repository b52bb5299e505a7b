/*
 * Checks which paths rt::resolveAppPath accepts and what it returns for them. The function takes
 * just the path, so each test keeps a TestRuntime alive whose appDir is the folder to resolve
 * against. The first test judges the text of the path alone, in a folder it never creates; the
 * second builds a real tree of files and links.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "runtime/io/AppPath.h"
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
    // Just a whole ".." segment is refused, so "..hidden" passes, while "a/../b" fails although it
    // would end inside the folder. Backslashes count as separators. The explicit length 19 (8 + 1
    // + 10) keeps the NUL and what follows it in the string.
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

// Links are resolved before the path is judged: a link to a file must stay inside the pack (the
// app folder, or a folder a link on the way leads to); links to folders are how a pack is laid out.
TEST(AppPath, FileLinksMustStayInsideThePack) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("abcplay-apppath-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left.
    fs::remove_all(root);
    const fs::path app = root / "app", shared = root / "shared";
    fs::create_directories(app / "Assets/Images");
    fs::create_directories(shared);
    std::ofstream(app / "Assets/Images/real.png") << "x";
    std::ofstream(shared / "art.svg") << "x";
    std::ofstream(root / "secret.txt") << "x";
    fs::create_symlink("real.png", app / "Assets/Images/same.png");
    fs::create_symlink("/etc/passwd", app / "Assets/Images/passwd.png");
    // Counted from the link's own folder: up through Assets and app to root, so it leads to
    // secret.txt outside the pack.
    fs::create_symlink("../../../secret.txt", app / "Assets/Images/up.png");
    fs::create_symlink("/dev/zero", app / "Assets/Images/zero.png");
    // This link makes shared a part of the pack: alias.svg stays within it and resolves, while
    // leak.svg steps out to root and is refused.
    fs::create_directory_symlink(shared, app / "Assets/Library");
    fs::create_symlink("art.svg", shared / "alias.svg");
    fs::create_symlink("../secret.txt", shared / "leak.svg");
    fs::create_symlink("gone.png", app / "Assets/Images/dangling.png");

    TestRuntime::Options o;
    o.appDir = app.string();
    TestRuntime t(o);
    // The temporary folder may itself be reached through a link, so the expected paths start from
    // the resolved one.
    const fs::path real = fs::canonical(app);
    struct Case {
        std::string path;
        std::optional<std::string> expected;
    };
    // A file that is not there is no reason to refuse: missing.png and the dangling link both come
    // back under their own names.
    const Case cases[] = {
        {"Assets/Images/real.png", (real / "Assets/Images/real.png").string()},
        {"Assets/Images/same.png", (real / "Assets/Images/real.png").string()},
        {"Assets/Images/missing.png", (real / "Assets/Images/missing.png").string()},
        {"Assets/Images/dangling.png", (real / "Assets/Images/dangling.png").string()},
        {"Assets/Images/passwd.png", std::nullopt},
        {"Assets/Images/up.png", std::nullopt},
        {"Assets/Images/zero.png", std::nullopt},
        {"Assets/Library/art.svg", (fs::canonical(shared) / "art.svg").string()},
        {"Assets/Library/alias.svg", (fs::canonical(shared) / "art.svg").string()},
        {"Assets/Library/leak.svg", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::resolveAppPath(c.path), c.expected) << c.path;
    // remove_all deletes the links themselves and does not follow them to their targets.
    fs::remove_all(root);
}

}  // namespace
