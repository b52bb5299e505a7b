#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/backend/sdl/WindowMemory.h"

// The window's size between runs, from a small file of the data folder.
namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "abcplay-window-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

TEST(WindowMemory, AKeptSizeComesBackFittedToTheDisplayAndDamageIsSaidAndIgnored) {
    struct Case {
        const char* text;  // the file's content; null: no file
        int usableW, usableH;
        int width, height;  // 0: nothing recalled
        bool complains;
    };
    const Case cases[] = {
        {nullptr, 1920, 1080, 0, 0, false},
        {"700 1100\n", 1920, 1200, 700, 1100, false},
        // Kept on a larger display: shrunk to this one, its shape kept.
        {"800 1600\n", 1920, 1000, 500, 1000, false},
        {"100 100\n", 1920, 1080, 0, 0, true},
        {"wide tall\n", 1920, 1080, 0, 0, true},
        {"700 1100 9\n", 1920, 1080, 0, 0, true},
        {"700\n", 1920, 1080, 0, 0, true},
    };
    for (const Case& c : cases) {
        Folder folder;
        if (c.text) std::ofstream(folder.path / "window") << c.text;
        std::string complaint;
        auto size = rt::WindowMemory(folder.path.string()).recall(c.usableW, c.usableH, complaint);
        const std::string shown = c.text ? c.text : "(no file)";
        EXPECT_EQ(size ? size->width : 0, c.width) << shown;
        EXPECT_EQ(size ? size->height : 0, c.height) << shown;
        EXPECT_EQ(!complaint.empty(), c.complains) << shown << complaint;
    }
}

TEST(WindowMemory, WhatIsKeptIsRecalled) {
    Folder folder;
    rt::WindowMemory memory(folder.path.string());
    ASSERT_TRUE(memory.keep({640, 1024}));
    std::string complaint;
    auto size = memory.recall(1920, 1200, complaint);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 640);
    EXPECT_EQ(size->height, 1024);
    // A folder that cannot take the file says so.
    EXPECT_FALSE(rt::WindowMemory((folder.path / "missing" / "deeper").string()).keep({640, 1024}));
}
