/*
 * Tests rt::Store on real files. Store::open takes just a name and finds the data folder through
 * the live TestRuntime, so each test creates one first and the record stands there as flash.json.
 * Values that are set stay in memory until flush() writes a temporary file and renames it over the
 * record. Two kinds of bad record are kept apart: one that can be read but not understood is
 * replaced by the next flush, while one that cannot be read, or is too large, refuses every save.
 */
#include "runtime/io/Store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "runtime/io/Limits.h"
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

// Looks for a part of a line, since the store's messages also carry paths and reasons.
bool anyLogContains(const TestRuntime& t, const std::string& part) {
    for (const auto& l : t.logLines())
        if (l.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(Store, RoundTripsNumbersBooleansAndTextsAcrossRuns) {
    // Two runtimes have to share this folder, so the test makes and removes it; a folder the first
    // TestRuntime made for itself would vanish with it.
    auto folder =
        std::filesystem::temp_directory_path() / ("abcplay-store-roundtrip-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    TestRuntime::Options options;
    options.dataDir = folder.string();
    {
        // The block ends this runtime before the next one opens the same folder, as a restart of
        // the app would, so the values below can only come from the file.
        TestRuntime t(options);
        auto store = rt::Store::open("flash");
        EXPECT_TRUE(store->data().empty()) << "a first run reads an empty record";
        EXPECT_TRUE(store->get("letterId").is_null());
        store->set("letterId", 2.7);
        store->set("completedLetter", 0);
        store->set("feedbacked", true);
        // The quotes need escaping in JSON, and the bytes beyond ASCII have to come back
        // unchanged.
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
    // The array and the quoted text are valid JSON but not objects, so they do not count as
    // records either. The last text needs its length of 3, since it starts with a NUL that would
    // otherwise end it at once.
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

    // The record still says 4 while the temporary file says 9, so reading 4 shows that open
    // ignores the leftover.
    auto store = rt::Store::open("flash");
    EXPECT_EQ(store->get("letterId"), 4);
    // From here the log covers just the second save and the reopening, which have to pass without
    // a message.
    t.clearLines();
    store->set("letterId", 5);
    ASSERT_TRUE(store->flush()) << "a leftover temporary file does not block the next save";
    EXPECT_EQ(rt::Store::open("flash")->get("letterId"), 5);
    EXPECT_FALSE(std::filesystem::exists(folder / "flash.json.tmp"));
    EXPECT_TRUE(t.logLines().empty());
}

TEST(Store, FlushThatCannotWriteReportsAndKeepsValues) {
    TestRuntime::Options options;
    // Not even root can create a folder in /proc, so the write fails whoever runs the tests.
    options.dataDir = "/proc/abcplay-no-such-folder";
    TestRuntime t(options);
    auto store = rt::Store::open("flash");
    store->set("letterId", 1);
    EXPECT_FALSE(store->flush());
    EXPECT_TRUE(anyLogContains(t, "flash"));
    EXPECT_EQ(store->get("letterId"), 1);
}

namespace {

// Describes what stands at a path without opening it, as opening a FIFO could block. lstat looks
// at a link itself, so a link to /dev/zero is "link" and a link to itself is no error. The size of
// a plain file shows whether a small new record has taken its place.
std::string kindOf(const std::filesystem::path& file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) return "missing";
    if (S_ISLNK(st.st_mode)) return "link";
    if (S_ISFIFO(st.st_mode)) return "fifo";
    if (S_ISDIR(st.st_mode)) return "folder";
    return "file " + std::to_string(st.st_size);
}

}  // namespace

// Whatever stands where the record belongs but cannot be read is logged, read as empty and never
// replaced: a save is refused, so nothing it might hold is lost, and nothing hangs or fills memory.
TEST(Store, RecordThatCannotBeReadIsLoggedAndNeverSavedOver) {
    // make puts the obstacle where the record belongs; why is how the reason in the log's
    // parentheses begins.
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* why;
    };
    // Opening a FIFO normally waits for a writer and /dev/zero never ends, so the store has to
    // find out what it faces before it reads. The link to itself has the bare file name as its
    // target, which is looked up in the link's own folder and finds the link again.
    const Case cases[] = {
        {"a FIFO", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
         "Not a regular file"},
        {"a link to /dev/zero",
         [](const std::filesystem::path& f) { std::filesystem::create_symlink("/dev/zero", f); },
         "Not a regular file"},
        {"a folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); },
         "Is a directory"},
        {"a link to itself",
         [](const std::filesystem::path& f) { std::filesystem::create_symlink(f.filename(), f); },
         "Too many levels of symbolic links"},
        {"a record of a megabyte",
         [](const std::filesystem::path& f) {
             // Well-formed JSON with 1048576 spaces of padding: nothing but its size keeps
             // letterId from being read.
             writeFile(f, "{\"letterId\": 3, \"pad\": \"" + std::string(1 << 20, ' ') + "\"}");
         },
         "File too large"},
        {"an array 100000 deep",
         [](const std::filesystem::path& f) {
             // 200000 bytes in all, so the size limit refuses it before its depth matters. The
             // 20000 levels in the nesting test below take about 40000 bytes, which pass that
             // limit and meet the depth check.
             writeFile(f, std::string(100000, '[') + std::string(100000, ']'));
         },
         "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRuntime t;
        const auto file = std::filesystem::path(t.dataDir()) / "flash.json";
        c.make(file);
        // A failed ASSERT inside make returns from the lambda alone, so the test has to stop
        // itself here.
        if (::testing::Test::HasFatalFailure()) return;
        const std::string before = kindOf(file);

        auto store = rt::Store::open("flash");
        EXPECT_TRUE(store->data().empty());
        EXPECT_FALSE(store->writable());
        EXPECT_TRUE(
            anyLogContains(t, "store: record \"flash\" at " + file.string() + " cannot be read (" + c.why))
            << (t.logLines().empty() ? "" : t.logLines().front());
        // Values can still be set in memory; it is the save that is refused.
        store->set("letterId", 1);
        EXPECT_FALSE(store->flush());
        EXPECT_TRUE(anyLogContains(t, "store: cannot save record \"flash\""));
        EXPECT_EQ(kindOf(file), before) << "what stands there is kept";
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(t.dataDir()) / "flash.json.tmp"));
    }
}

// A record the user may not read (mode 000) is someone's record all the same: run without the
// root's override, the store logs it and keeps it.
TEST(Store, RecordWithoutReadPermissionIsKept) {
    TestRuntime t;
    const auto folder = std::filesystem::path(t.dataDir());
    const auto file = folder / "flash.json";
    const std::string record = "{\"letterId\": 4, \"feedbacked\": true}";
    writeFile(file, record);
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    // Renaming a file over the record needs write permission on the folder, not on the record.
    // With the folder open to all, the child could replace the record, so keeping it is the
    // store's own doing.
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);

    // Giving up root cannot be undone, so a child process does it. Failed expectations there would
    // not reach this test, hence the exit codes. _exit also skips the destructor of t, which would
    // delete the folder the parent still needs.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Root reads any file; an ordinary user meets the refusal a real user would.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        auto store = rt::Store::open("flash");
        if (!store->data().empty() || store->writable()) ::_exit(4);
        if (!anyLogContains(t, "cannot be read (Permission denied)")) ::_exit(5);
        store->set("letterId", 0);
        ::_exit(store->flush() ? 6 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // False when a signal ended the child, in which case there is no exit code to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "3: no user to switch to, 4: read or writable, 5: not logged, 6: saved over";
    ::chmod(file.c_str(), 0644);
    EXPECT_EQ(readFile(file), record);
}

TEST(Store, RecordNestedTooDeepReadsEmptyAndTheNextSaveReplacesIt) {
    struct Case {
        std::string text;
        bool parses;
    };
    // deep(3, '[', ']') is "[[[]]]".
    auto deep = [](int levels, char open, char close) {
        return std::string(levels, open) + std::string(levels, close);
    };
    // The record's own braces are one level: were the limit 4, three arrays inside would make 4
    // and parse, four would make 5 and fail. Brackets inside a text do not count, and in the last
    // case the escaped quote does not end the text, so the brackets after it are still part of it.
    const Case cases[] = {
        {"{\"letterId\": 2, \"a\": " + deep(rt::limits::storeRecordDepth - 1, '[', ']') + "}", true},
        {"{\"letterId\": 2, \"a\": " + deep(rt::limits::storeRecordDepth, '[', ']') + "}", false},
        {"{\"letterId\": 2, \"a\": " + deep(20000, '[', ']') + "}", false},
        {"{\"a\": \"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\", \"letterId\": 2}", true},
        {"{\"a\": \"\\\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\", \"letterId\": 2}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        TestRuntime t;
        const auto file = std::filesystem::path(t.dataDir()) / "flash.json";
        writeFile(file, c.text);
        auto store = rt::Store::open("flash");
        EXPECT_EQ(store->get("letterId").is_number(), c.parses);
        EXPECT_EQ(anyLogContains(t, "nested deeper than"), !c.parses);
        // Unlike a record that cannot be read, one nested too deep leaves the store writable, so
        // the save below goes through.
        EXPECT_TRUE(store->writable());
        store->set("letterId", 3);
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(rt::Store::open("flash")->get("letterId"), 3);
    }
}
