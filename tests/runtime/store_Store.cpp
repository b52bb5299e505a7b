/*
 * Tests a named JSON record that is read when a store is opened and written only by flush. A
 * TestRuntime must exist before Store::open, since the record lives in that runtime's data folder;
 * the tests then put good, damaged or odd files there and compare values, log lines and what is
 * left on disk. Two outcomes matter most: content that was read but refused gives an empty store
 * whose next save replaces it, while something that cannot be read at all makes the store refuse
 * to save. Other tests cover leftover temporary files, planted links and two processes saving at
 * once.
 */
#include "runtime/io/Store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "runtime/core/Limits.h"
#include "support/TestRuntime.h"

namespace {

// Binary mode gives the exact bytes, so records with zero bytes compare correctly. A file that
// cannot be opened reads as an empty string.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes straight into the named file and cuts off what it held before, unlike the store's own
// save, which goes through a temporary file and a rename.
void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// Matches part of a line, so a test can name the piece that matters without repeating the whole
// message.
bool anyLogContains(const TestRuntime& t, const std::string& part) {
    for (const auto& l : t.logLines())
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// `ascii` as UTF-16 with its byte-order mark, as an editor may save it.
std::string utf16(const std::string& ascii) {
    // The mark FF FE means low byte first, so each ASCII character is followed by a zero byte: "{"
    // becomes 7B 00. Anything beyond ASCII would come out wrong.
    std::string out = "\xff\xfe";
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// The names in `folder` other than the record itself: temporary files left behind, kept records.
std::vector<std::string> othersBeside(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename() != "flash.json") names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, and the tests compare against fixed lists.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(Store, RoundTripsNumbersBooleansAndTextsAcrossRuns) {
    // The test makes its own folder because two runtimes, one after the other, have to share it.
    // It is emptied first, as the first run expects no record.
    auto folder =
        std::filesystem::temp_directory_path() / ("abcplay-store-roundtrip-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    TestRuntime::Options options;
    options.dataDir = folder.string();
    {
        // The runtime and the store end with this block, so the next block can get the values only
        // from the file.
        TestRuntime t(options);
        auto store = rt::Store::open("flash");
        EXPECT_TRUE(store->data().empty()) << "a first run reads an empty record";
        EXPECT_TRUE(store->get("letterId").is_null());
        store->set("letterId", 2.7);
        // Zero must come back as a stored number, not as the null that a missing key gives.
        store->set("completedLetter", 0);
        store->set("feedbacked", true);
        // The quotes need escaping in JSON and the last three bytes are one UTF-8 character, so
        // both must survive writing and parsing.
        store->set("title", "ABC \"Play\" \xe0\xa4\x85");
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(store->filePath(), (folder / "flash.json").string());
        EXPECT_TRUE(othersBeside(folder).empty()) << "the temporary file is renamed away";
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

// A record that is refused (valid JSON or not) reads as empty; the save that replaces it keeps it
// beside the new one, each refused record under a name of its own.
TEST(Store, RefusedRecordReadsEmptyAndTheNextSaveKeepsItAside) {
    // The cases are a cut-off object, plain text, valid JSON that is not an object, raw bytes,
    // UTF-16, and a number too large for a double. The raw bytes need an explicit length of 3,
    // because a zero byte comes first and would otherwise end the string.
    const std::vector<std::string> refused = {"{\"letterId\": 3,",
                                              "not json at all",
                                              "[1, 2, 3]",
                                              "\"text\"",
                                              std::string("\x00\xff\xfe", 3),
                                              utf16("{\"letterId\": 1}"),
                                              "{\"letterId\": 1e999, \"feedbacked\": true}"};
    for (const auto& text : refused) {
        SCOPED_TRACE(text);
        TestRuntime t;
        const auto folder = std::filesystem::path(t.dataDir());
        const auto file = folder / "flash.json";
        writeFile(file, text);

        auto store = rt::Store::open("flash");
        EXPECT_TRUE(store->data().empty());
        EXPECT_TRUE(anyLogContains(t, "store: record \"flash\" at " + file.string() + " is unreadable ("));
        EXPECT_EQ(readFile(file), text) << "opening never rewrites the record";

        store->set("feedbacked", true);
        EXPECT_EQ(readFile(file), text) << "a change alone does not write";
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(rt::Store::open("flash")->get("feedbacked"), true) << "the save stands";
        EXPECT_EQ(readFile(folder / "flash.json.refused"), text) << "the refused record is kept";
        EXPECT_TRUE(anyLogContains(t, "; kept as " + (folder / "flash.json.refused").string()));
        // The file now holds this store's own save, so a second flush must not put another copy
        // aside.
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(othersBeside(folder), std::vector<std::string>{"flash.json.refused"})
            << "a record this store read well is replaced as usual";

        // A second refused record never replaces the first one kept.
        writeFile(file, text);
        // A new store has to be opened here, because a record is judged when it is read. Flushing
        // without any change still writes, and with flash.json.refused taken the text goes to the
        // next free name.
        ASSERT_TRUE(rt::Store::open("flash")->flush());
        EXPECT_EQ(readFile(folder / "flash.json.refused.1"), text);
        EXPECT_EQ(readFile(folder / "flash.json.refused"), text);
    }
}

// A refused record that another instance replaced with a good one before this save is not the
// one to keep: the save replaces the newer record as any save does and keeps nothing aside.
TEST(Store, RefusedRecordReplacedMeanwhileIsNotKeptAside) {
    TestRuntime t;
    const auto folder = std::filesystem::path(t.dataDir());
    // An empty array is valid JSON but not an object, so the store opened next treats the record
    // as refused.
    writeFile(folder / "flash.json", "[]");
    auto store = rt::Store::open("flash");
    // Written under another name and renamed into place, as another instance's save would do: the
    // record becomes a different file in one step while the open store still remembers the refused
    // one.
    writeFile(folder / "flash.json.new", "{\"letterId\": 7}");
    std::filesystem::rename(folder / "flash.json.new", folder / "flash.json");
    store->set("letterId", 1);
    ASSERT_TRUE(store->flush());
    EXPECT_TRUE(othersBeside(folder).empty());
    EXPECT_EQ(rt::Store::open("flash")->get("letterId"), 1);
}

TEST(Store, TemporaryFilesLeftByDeadSavesNeitherBlockNorReplaceTheRecord) {
    TestRuntime t;
    auto folder = std::filesystem::path(t.dataDir());
    const std::string file = (folder / "flash.json").string();
    {
        // A good record comes first, so the test can show that the leftovers neither hide it nor
        // take its place.
        auto store = rt::Store::open("flash");
        store->set("letterId", 4);
        ASSERT_TRUE(store->flush());
    }
    // Saves that died between writing their temporary file and renaming it: one just now at the
    // name this save tries first, one an hour ago.
    const std::string fresh = rt::Store::temporaryPath(file, 0);
    // This has to look like one of the store's own temporary names, or the save would have no
    // reason to clear it.
    const std::string old = file + ".12345-0.tmp";
    // Both texts stop in the middle of a key, and their values 9 and 8 differ from the 4 and 5
    // saved properly, so a leftover taken for the record would show.
    writeFile(fresh, "{\"letterId\": 9, \"feedb");
    writeFile(old, "{\"letterId\": 8, \"feedb");
    // The time is set back after the write, since writing would make the file new again. Age is
    // what tells a stale leftover from a save that may still be running.
    std::filesystem::last_write_time(old,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));

    auto store = rt::Store::open("flash");
    EXPECT_EQ(store->get("letterId"), 4);
    // Drops earlier lines, so the last check speaks only for the save and the reopening: clearing
    // leftovers is done without a log line.
    t.clearLines();
    store->set("letterId", 5);
    ASSERT_TRUE(store->flush()) << "a leftover temporary file does not block the next save";
    EXPECT_EQ(rt::Store::open("flash")->get("letterId"), 5);
    EXPECT_EQ(readFile(fresh), "{\"letterId\": 9, \"feedb") << "a save that may still run is left alone";
    EXPECT_FALSE(std::filesystem::exists(old)) << "a stale one is cleared";
    EXPECT_TRUE(t.logLines().empty());
}

// A link planted at the temporary names a save uses is never written through: the file it points
// to stays as it was, and the save goes to a name of its own.
TEST(Store, LinksPlantedAtTheTemporaryNamesAreNeverWrittenThrough) {
    TestRuntime t;
    const auto folder = std::filesystem::path(t.dataDir());
    const std::string file = (folder / "flash.json").string();
    const auto victim = folder / "victim.txt";
    writeFile(victim, "precious");
    // The first three names point to an existing file, which a write through the link would
    // overwrite.
    for (unsigned attempt = 0; attempt < 3; ++attempt)
        std::filesystem::create_symlink(victim, rt::Store::temporaryPath(file, attempt));
    // The fourth link points to nothing. Opening it for creation in the ordinary way would create
    // its target, which is why "nowhere" must not exist afterwards.
    std::filesystem::create_symlink(folder / "nowhere", rt::Store::temporaryPath(file, 3));

    auto store = rt::Store::open("flash");
    store->set("letterId", 2);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(readFile(victim), "precious");
    EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));
    // Renaming a planted link into place would make the record itself a link, even with the right
    // content behind it.
    EXPECT_FALSE(std::filesystem::is_symlink(file));
    EXPECT_EQ(rt::Store::open("flash")->get("letterId"), 2);
    EXPECT_EQ(othersBeside(folder), std::vector<std::string>{"victim.txt"})
        << "the planted links are cleared";
}

// Two instances saving at the same moment: after both, the record is one of the two saves whole,
// never one save followed by the tail of the other's longer write, and no temporary file is left.
TEST(Store, TwoProcessesSavingAtOnceLeaveOneWholeRecord) {
    TestRuntime t;
    const auto folder = std::filesystem::path(t.dataDir());
    const std::string file = (folder / "flash.json").string();
    // The second record is over 3000 bytes longer. If the two writes shared a file, the short
    // record could be followed by the long one's tail and would match neither.
    const nlohmann::json records[2] = {
        {{"letterId", 1}, {"feedbacked", false}},
        {{"letterId", 22}, {"feedbacked", true}, {"pad", std::string(3000, 'x')}}};
    // How far the two saves overlap is up to the scheduler, so many rounds are needed to meet
    // different timings.
    constexpr int pairs = 300;
    int seen[2] = {0, 0};
    for (int pair = 0; pair < pairs; ++pair) {
        // The pipe is a starting gate: both children wait in read() until the parent has forked
        // the two of them and writes.
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        pid_t children[2];
        for (int who = 0; who < 2; ++who) {
            children[who] = ::fork();
            ASSERT_GE(children[who], 0);
            if (children[who] == 0) {
                ::close(start[1]);
                char go;
                // Each child has closed its own write end, so if the parent goes away it sees end
                // of file and exits instead of waiting for ever. The _exit calls keep a child from
                // running the parent's destructors or going on with the test.
                if (::read(start[0], &go, 1) != 1) ::_exit(3);
                auto store = rt::Store::open("flash");
                store->clear();
                // The store opens with the previous round's record. Without the clear above, the
                // short record would keep the long one's "pad" and equal neither expected record.
                for (const auto& [key, value] : records[who].items()) store->set(key, value);
                ::_exit(store->flush() ? 0 : 4);
            }
        }
        ::close(start[0]);
        // Two bytes, one for each child, as each reads a single byte.
        ASSERT_EQ(::write(start[1], "go", 2), 2);
        ::close(start[1]);
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "pair " << pair;
        }
        SCOPED_TRACE(pair);
        const std::string text = readFile(file);
        // Parsing and comparing the whole record catches mixed content that might still be valid
        // JSON.
        auto written = rt::Store::parseRecord(text);
        ASSERT_TRUE(written && (*written == records[0] || *written == records[1])) << text.substr(0, 200);
        // The comparison serves as index: 0 counts a win of the first record, 1 of the second.
        ++seen[*written == records[1]];
        ASSERT_TRUE(othersBeside(folder).empty());
    }
    // The counts are reported but not checked, since either process may rightly be the last to
    // save.
    RecordProperty("pairs", pairs);
    RecordProperty("first_won", seen[0]);
}

TEST(Store, FlushThatCannotWriteReportsAndKeepsValues) {
    TestRuntime::Options options;
    // Folders cannot be created under /proc even by root, so the save fails whichever user runs
    // the test.
    options.dataDir = "/proc/abcplay-no-such-folder";
    TestRuntime t(options);
    auto store = rt::Store::open("flash");
    store->set("letterId", 1);
    EXPECT_FALSE(store->flush());
    EXPECT_TRUE(anyLogContains(t, "flash"));
    EXPECT_EQ(store->get("letterId"), 1);
}

namespace {

// Describes what stands at the path without following a link or opening anything. Opening could
// block on a FIFO, and reading /dev/zero would not end. Files include their size, so a rewrite of
// another length shows too.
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
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* why;
    };
    // Each case gives a way to put something in the record's place and the start of the reason
    // expected in the log. An ASSERT inside such a lambda leaves only the lambda, so the loop
    // checks for a fatal failure after calling it.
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
             // 1 << 20 is 1048576 spaces inside a valid object, so only the size can be the reason
             // for refusing it.
             writeFile(f, "{\"letterId\": 3, \"pad\": \"" + std::string(1 << 20, ' ') + "\"}");
         },
         "File too large"},
        {"an array 100000 deep",
         [](const std::filesystem::path& f) {
             // These 200000 bytes are also nested far too deep, but the expected reason is the
             // size: the file is turned down before its nesting is looked at.
             writeFile(f, std::string(100000, '[') + std::string(100000, ']'));
         },
         "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRuntime t;
        const auto file = std::filesystem::path(t.dataDir()) / "flash.json";
        c.make(file);
        if (::testing::Test::HasFatalFailure()) return;
        const std::string before = kindOf(file);

        auto store = rt::Store::open("flash");
        EXPECT_TRUE(store->data().empty());
        // This is what sets these cases apart from refused content, which leaves the store
        // writable.
        EXPECT_FALSE(store->writable());
        EXPECT_TRUE(
            anyLogContains(t, "store: record \"flash\" at " + file.string() + " cannot be read (" + c.why))
            << (t.logLines().empty() ? "" : t.logLines().front());
        store->set("letterId", 1);
        EXPECT_FALSE(store->flush());
        EXPECT_TRUE(anyLogContains(t, "store: cannot save record \"flash\""));
        EXPECT_EQ(kindOf(file), before) << "what stands there is kept";
        EXPECT_TRUE(othersBeside(t.dataDir()).empty());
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
    // Anyone may create files in the folder, so a save by rename would be possible there. A
    // refusal must therefore come from the store's respect for the unreadable record, not from the
    // folder's permissions.
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);

    // Giving up root cannot be taken back, so it happens in a child and the parent keeps its
    // rights for the checks afterwards. The group is changed first, because setgid would be
    // refused once the user id has changed.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Root reads any file; an ordinary user meets the refusal a real user would.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        auto store = rt::Store::open("flash");
        // Failed expectations in the child would not reach the parent's test result, so each
        // broken rule gets its own exit code.
        if (!store->data().empty() || store->writable()) ::_exit(4);
        if (!anyLogContains(t, "cannot be read (Permission denied)")) ::_exit(5);
        store->set("letterId", 0);
        ::_exit(store->flush() ? 6 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "3: no user to switch to, 4: read or writable, 5: not logged, 6: saved over";
    ::chmod(file.c_str(), 0644);
    // Works only after the chmod above has given the read permission back; the content must be the
    // text written at the start.
    EXPECT_EQ(readFile(file), record);
}

TEST(Store, RecordNestedTooDeepReadsEmptyAndTheNextSaveReplacesIt) {
    struct Case {
        std::string text;
        bool parses;
    };
    // Opening brackets followed by as many closing ones, so deep(2, '[', ']') gives "[[]]".
    auto deep = [](int levels, char open, char close) {
        return std::string(levels, open) + std::string(levels, close);
    };
    // The outer object counts as one level: limit - 1 arrays inside it reach the limit exactly and
    // parse, and one more array is refused. The last two cases hold brackets inside a string, one
    // of them after an escaped quote, and these must not count as nesting.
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
        // A refused record gives null here, which is not a number, so one check covers both
        // outcomes.
        EXPECT_EQ(store->get("letterId").is_number(), c.parses);
        EXPECT_EQ(anyLogContains(t, "nested deeper than"), !c.parses);
        // The text was read in full and then refused, so unlike a file that cannot be read it does
        // not stop the next save.
        EXPECT_TRUE(store->writable());
        store->set("letterId", 3);
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(rt::Store::open("flash")->get("letterId"), 3);
    }
}
