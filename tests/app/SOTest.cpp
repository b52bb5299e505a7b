/*
 * Runs the saved progress in SO through first launch, save, clean, restart and damaged input, each
 * time against a real flash.json in a temporary folder. SO's values belong to no instance and so
 * outlive a TestRuntime; the fixture therefore pairs launch() with a new runtime to imitate a new
 * process on the same folder. A typical test writes a record or saves through SO, calls restart(),
 * then SO::getData(), and compares the values and the log line. Without the restart a check could
 * pass on values still in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/service/SO.h"
#include "runtime/io/Store.h"
#include "support/TestRuntime.h"

namespace {

// Every test starts like a fresh launch: members at their initial values and the record reopened
// from the data folder on first use.
void launch() {
    SO::so.reset();
    SO::letterId = 0;
    SO::completedLetter = 0;
    SO::feedbacked = false;
}

class SOTest : public ::testing::Test {
  protected:
    SOTest() {
        // A test that ran earlier in the same process may have left values behind, so they are
        // cleared before the runtime exists as well as after it.
        launch();
        runtime = std::make_unique<TestRuntime>(options(dataDir.path));
    }
    ~SOTest() override {
        runtime.reset();
        launch();
    }

    struct Folder {
        Folder() {
            // The test's name keeps the folders of different tests apart. current_test_info() is
            // null outside a running test, so a Folder can only be built from within one, as the
            // fixture does.
            path = (std::filesystem::temp_directory_path() /
                    ("abcplay-so-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                       .string();
            // Clears what a run that ended before its destructor left under the same name; an old
            // flash.json would break the first-run test.
            std::filesystem::remove_all(path);
            std::filesystem::create_directories(path);
        }
        ~Folder() { std::filesystem::remove_all(path); }
        std::string path;
    };

    static TestRuntime::Options options(const std::string& dir) {
        TestRuntime::Options o;
        o.dataDir = dir;
        return o;
    }

    // A second run of the app on the same data folder.
    TestRuntime& restart() {
        // Emptied first because make_unique runs before the assignment: otherwise the new runtime
        // would be built while the old one still existed on the same folder.
        runtime.reset();
        launch();
        runtime = std::make_unique<TestRuntime>(options(dataDir.path));
        return *runtime;
    }

    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // the next call reads it. An existing record is replaced, not extended.
    void writeRecord(const std::string& json) { std::ofstream(dataDir.path + "/flash.json") << json; }

    // Members are destroyed after the destructor body, which has already dropped the runtime, so
    // the folder is deleted only once its user is gone.
    Folder dataDir;
    std::unique_ptr<TestRuntime> runtime;
};

TEST_F(SOTest, FirstRunReadsZerosAndFalse) {
    SO::getData();
    EXPECT_EQ(SO::letterId, 0);
    EXPECT_EQ(SO::completedLetter, 0);
    EXPECT_FALSE(SO::feedbacked);
    // Comparing the whole log also proves that a missing record adds no warning. The two values in
    // the line are letterId and feedbacked; completedLetter is not logged.
    EXPECT_EQ(runtime->logLines(), std::vector<std::string>{"got SO savedData 0 false"});
}

TEST_F(SOTest, SavedValuesSurviveARestart) {
    SO::getData();
    SO::letterId = 3;
    SO::feedbacked = true;
    SO::saveData();
    EXPECT_TRUE(runtime->logged("saving Data 3 true"));

    TestRuntime& next = restart();
    SO::getData();
    EXPECT_EQ(SO::letterId, 3);
    EXPECT_TRUE(SO::feedbacked);
    EXPECT_TRUE(next.logged("got SO savedData 3 true"));
}

TEST_F(SOTest, RideSaveKeepsAnEarlierFeedbackAnswer) {
    writeRecord(R"({"letterId": 1, "completedLetter": 0, "feedbacked": true})");
    // A save writes all three values, so the stored true has to be loaded first; saving straight
    // after launch would overwrite it with false.
    SO::getData();  // the ride screen opens
    SO::letterId = 2;
    SO::saveData();  // its set is done

    restart();
    SO::getData();
    EXPECT_EQ(SO::letterId, 2);
    EXPECT_TRUE(SO::feedbacked);
}

TEST_F(SOTest, CleanEmptiesTheRecord) {
    SO::letterId = 4;
    SO::completedLetter = 2;
    SO::feedbacked = true;
    SO::saveData();
    SO::clean();
    EXPECT_EQ(SO::letterId, 0);
    EXPECT_FALSE(SO::feedbacked);
    EXPECT_TRUE(runtime->logged("data cleaned"));

    restart();
    SO::getData();
    EXPECT_EQ(SO::letterId, 0);
    EXPECT_EQ(SO::completedLetter, 0);
    EXPECT_FALSE(SO::feedbacked);
    // The record holds no keys at all, so clean() removed them instead of storing zeros, and
    // getData() did not write its defaults back.
    EXPECT_TRUE(SO::so->data().empty());
}

TEST_F(SOTest, StoredValuesConvertRatherThanFail) {
    struct Case {
        const char* record;
        double letterId;
        double completedLetter;
        bool feedbacked;
        const char* line;
    };
    // Fractions are cut toward zero (2.7 gives 2, -1.5 gives -1), numeric text is parsed ("3"
    // gives 3), true counts as 1, and null, lists, objects and other text give 0. For feedbacked,
    // an empty text and 0 are false while an empty object is true.
    const Case cases[] = {
        {R"({"letterId": 2.7, "completedLetter": -1.5, "feedbacked": false})", 2, -1, false,
         "got SO savedData 2 false"},
        {R"({"letterId": "3", "completedLetter": "x", "feedbacked": "false"})", 3, 0, true,
         "got SO savedData 3 true"},  // a non-empty text is true
        {R"({"letterId": null, "completedLetter": [1], "feedbacked": ""})", 0, 0, false,
         "got SO savedData 0 false"},
        {R"({"letterId": true, "feedbacked": 1})", 1, 0, true, "got SO savedData 1 true"},
        {R"({"letterId": {"a": 1}, "feedbacked": 0})", 0, 0, false, "got SO savedData 0 false"},
        {R"({"feedbacked": {}})", 0, 0, true, "got SO savedData 0 true"},
        // Beyond 2^53 - 1 adding one changes nothing: such a counter would hold the ride on one set.
        {R"({"letterId": 9007199254740991, "completedLetter": -9007199254740991})", 9007199254740991.0,
         -9007199254740991.0, false, "got SO savedData 9007199254740991 false"},
        {R"({"letterId": 9007199254740992})", 0, 0, false,
         "SO: letterId 9007199254740992 is beyond the counter's range; read as 0"},
        {R"({"letterId": 1e300, "completedLetter": "-1e20"})", 0, 0, false, "got SO savedData 0 false"},
    };
    for (const Case& c : cases) {
        writeRecord(c.record);
        // Restarting for each row zeroes the values, so a key absent from a record reads as 0 or
        // false and not as a leftover of the row before.
        TestRuntime& run = restart();
        SO::getData();
        EXPECT_EQ(SO::letterId, c.letterId) << c.record;
        EXPECT_EQ(SO::completedLetter, c.completedLetter) << c.record;
        EXPECT_EQ(SO::feedbacked, c.feedbacked) << c.record;
        EXPECT_TRUE(run.logged(c.line)) << c.record;
    }
}

TEST_F(SOTest, ACorruptRecordReadsAsEmptyAndIsReplacedOnSave) {
    // The text breaks off after the comma. Nothing is salvaged from it: letterId reads as 0, not
    // 5.
    writeRecord("{\"letterId\": 5,");
    TestRuntime& run = restart();
    SO::getData();
    EXPECT_EQ(SO::letterId, 0);
    EXPECT_TRUE(run.logged("got SO savedData 0 false"));

    SO::letterId = 1;
    SO::saveData();
    restart();
    SO::getData();
    EXPECT_EQ(SO::letterId, 1);
}

TEST_F(SOTest, SaveFlushesAtOnce) {
    SO::letterId = 6;
    SO::saveData();
    // Read the file behind the app's back, while the record is still open.
    std::ifstream in(dataDir.path + "/flash.json");
    // With exceptions off, a half-written file gives a discarded value that is no object, so the
    // assertion below ends the test instead of a throw.
    nlohmann::json stored = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored["letterId"], 6);
    EXPECT_EQ(stored["completedLetter"], 0);
    EXPECT_EQ(stored["feedbacked"], false);
    // Exactly three keys, although only letterId was set: untouched values are stored too.
    EXPECT_EQ(stored.size(), 3u);
}

}  // namespace
