#include "runtime/io/Store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TestRuntime.h"

namespace {

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

bool anyLogContains(const TestRuntime& t, const std::string& part) {
    for (const auto& l : t.logLines())
        if (l.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(Store, RoundTripsNumbersBooleansAndTextsAcrossRuns) {
    auto folder =
        std::filesystem::temp_directory_path() / ("abcplay-store-roundtrip-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    TestRuntime::Options options;
    options.dataDir = folder.string();
    {
        TestRuntime t(options);
        auto store = rt::Store::open("flash");
        EXPECT_TRUE(store->data().empty()) << "a first run reads an empty record";
        EXPECT_TRUE(store->get("letterId").is_null());
        store->set("letterId", 2.7);
        store->set("completedLetter", 0);
        store->set("feedbacked", true);
        store->set("title", "ABC \"Play\" \xe0\xa4\x85");
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(store->filePath(), (folder / "flash.json").string());
        EXPECT_FALSE(std::filesystem::exists(folder / "flash.json.tmp"))
            << "the temporary file is renamed away";
    }
    {
        TestRuntime t(options);
        auto store = rt::Store::open("flash");
        EXPECT_DOUBLE_EQ(store->get("letterId").get<double>(), 2.7);
        EXPECT_EQ(store->get("completedLetter").get<int>(), 0);
        EXPECT_EQ(store->get("feedbacked"), true);
        EXPECT_EQ(store->get("title"), "ABC \"Play\" \xe0\xa4\x85");
        EXPECT_TRUE(rt::Store::open("other")->data().empty()) << "records are kept apart by name";

        store->clear();
        ASSERT_TRUE(store->flush());
        EXPECT_TRUE(rt::Store::open("flash")->data().empty()) << "a cleared record stays cleared";
    }
    std::filesystem::remove_all(folder);
}

TEST(Store, UnreadableRecordReadsEmptyIsLoggedAndKeptUntilTheNextFlush) {
    const std::vector<std::string> broken = {"{\"letterId\": 3,", "not json at all", "[1, 2, 3]", "\"text\"",
                                             std::string("\x00\xff\xfe", 3)};
    for (const auto& text : broken) {
        SCOPED_TRACE(text);
        TestRuntime t;
        auto file = std::filesystem::path(t.dataDir()) / "flash.json";
        writeFile(file, text);

        auto store = rt::Store::open("flash");
        EXPECT_TRUE(store->data().empty());
        EXPECT_TRUE(anyLogContains(t, "flash")) << "the unreadable record is logged by name";
        EXPECT_EQ(readFile(file), text) << "opening never rewrites the record";

        store->set("feedbacked", true);
        EXPECT_EQ(readFile(file), text) << "a change alone does not write";
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(rt::Store::open("flash")->get("feedbacked"), true) << "the next flush replaces it";
    }
}

TEST(Store, HalfWrittenTemporaryFileNeverReplacesTheRecord) {
    TestRuntime t;
    auto folder = std::filesystem::path(t.dataDir());
    {
        auto store = rt::Store::open("flash");
        store->set("letterId", 4);
        ASSERT_TRUE(store->flush());
    }
    // A save that died between writing the temporary file and renaming it.
    writeFile(folder / "flash.json.tmp", "{\"letterId\": 9, \"feedb");

    auto store = rt::Store::open("flash");
    EXPECT_EQ(store->get("letterId"), 4);
    t.clearLines();
    store->set("letterId", 5);
    ASSERT_TRUE(store->flush()) << "a leftover temporary file does not block the next save";
    EXPECT_EQ(rt::Store::open("flash")->get("letterId"), 5);
    EXPECT_FALSE(std::filesystem::exists(folder / "flash.json.tmp"));
    EXPECT_TRUE(t.logLines().empty());
}

TEST(Store, FlushThatCannotWriteReportsAndKeepsValues) {
    TestRuntime::Options options;
    options.dataDir = "/proc/abcplay-no-such-folder";
    TestRuntime t(options);
    auto store = rt::Store::open("flash");
    store->set("letterId", 1);
    EXPECT_FALSE(store->flush());
    EXPECT_TRUE(anyLogContains(t, "flash"));
    EXPECT_EQ(store->get("letterId"), 1);
}
