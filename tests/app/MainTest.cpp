/*
 * Starts the whole app shell in a test runtime and checks start-up, missing or broken content,
 * background and foreground, the back key and teardown. AppFolder lays out a temporary app folder
 * with one content file, phone turns it into runtime options, and createApp builds the shell.
 * Content arrives only when the test runs the event loop with settle or advance, so what is
 * checked before that call is the state without content. The shell lives as long as the test holds
 * the pointer from createApp.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "BuildInfo.h"
#include "app/model/Model.h"
#include "app/shell/AppEntry.h"
#include "app/utils/Device.h"
#include "runtime/audio/Sound.h"
#include "runtime/display/Container.h"
#include "support/AppContext.h"
#include "support/TestRuntime.h"

namespace {

namespace fs = std::filesystem;

// An app folder whose content file is one of the model fixtures (or none).
class AppFolder {
  public:
    // Needs a running test, because the folder is named after it; tests with different names
    // therefore don't share a folder. What an interrupted run left behind is deleted first. An
    // empty fixture name leaves the folder without data.xml, which is the case of missing content.
    explicit AppFolder(const std::string& fixture) {
        path_ =
            fs::temp_directory_path() /
            ("abcplay-main-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(path_);
        fs::create_directories(path_ / "Assets/xml");
        if (!fixture.empty()) {
            fs::copy_file(fs::path(ABCPLAY_FIXTURES) / "model" / fixture, path_ / "Assets/xml/data.xml");
        }
    }
    ~AppFolder() {
        // With an error code, remove_all reports a failure there and doesn't throw a filesystem
        // error, which would end the program if it left a destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string path() const { return path_.string(); }

  private:
    fs::path path_;
};

// Stage and screen sizes differ, 600x1066 against 720x1280, so a test can tell which of them a
// value was taken from.
TestRuntime::Options phone(const AppFolder& app) {
    TestRuntime::Options o;
    o.appDir = app.path();
    o.stageWidth = 600;
    o.stageHeight = 1066;
    o.device = {"Android", "Android 13", 720, 1280, 320};
    return o;
}

// Picks the log lines that begin with "track: ", in the order they were written; rfind with
// position 0 matches at the start alone.
std::vector<std::string> trackLines(const TestRuntime& runtime) {
    std::vector<std::string> out;
    for (const auto& line : runtime.logLines())
        if (line.rfind("track: ", 0) == 0) out.push_back(line);
    return out;
}

class MainTest : public ::testing::Test {
  protected:
    AppContext context_;  // the shell sets the app's globals; this clears them
};

TEST_F(MainTest, ConstructionPreparesThePlatformBeforeAnyContent) {
    AppFolder app("english.xml");
    TestRuntime runtime(phone(app));
    auto main = createApp();
    runtime.stage().addChild(main);

    EXPECT_EQ(runtime.stage().inputMode(), rt::InputMode::gesture);
    EXPECT_EQ(Device::Width, 600);
    EXPECT_EQ(Device::Height, 1066);
    // Model::stg is a weak pointer, so it has to be locked to compare it with the stage.
    EXPECT_EQ(Model::stg.lock().get(), &runtime.stage());
    // The content file arrives through the event loop, never inside construction.
    EXPECT_TRUE(trackLines(runtime).empty());
    EXPECT_TRUE(Model::letterRideList.empty());
}

TEST_F(MainTest, ContentArrivalBuildsTheListsAndWritesTheStartUpLine) {
    AppFolder app("english.xml");
    TestRuntime runtime(phone(app));
    auto main = createApp();
    runtime.stage().addChild(main);
    // Runs the event loop, in which the content file is loaded and the lists are built; without it
    // the checks below would find nothing.
    runtime.settle();

    // The start-up line comes first; the splash and the menu write their own lines after it.
    ASSERT_FALSE(trackLines(runtime).empty());
    EXPECT_EQ(trackLines(runtime).front(),
              "track: ABC Play" + std::string(rt::build::versionNumber) +
                  " DEVICE=Android RES=720x1280 DPI=320 Ratio=1.7777777777777777");
    EXPECT_EQ(Model::letterGameList.size(), 3u);
    EXPECT_EQ(Model::letterRideList.size(), 3u);
    EXPECT_EQ(Model::rootText("Language"), "English");
}

TEST_F(MainTest, MissingElementsDoNotStopStartUp) {
    AppFolder app("bare.xml");
    TestRuntime::Options o = phone(app);
    o.device = {"Linux", "Linux", 1080, 1920, 96};
    TestRuntime runtime(o);
    auto main = createApp();
    // The shell is not on the stage in this test, and its content still loads.
    runtime.settle();
    // No AppTitle: the line starts with the version; Linux is no known device kind.
    ASSERT_FALSE(trackLines(runtime).empty());
    EXPECT_EQ(trackLines(runtime).front(), "track: " + std::string(rt::build::versionNumber) +
                                               " DEVICE= RES=1080x1920 DPI=96 Ratio=1.7777777777777777");
    EXPECT_TRUE(Model::letterGameList.empty());
}

TEST_F(MainTest, UnusableContentStopsStartUpWithALogLine) {
    struct Case {
        const char* fixture;
        const char* logged;  // a line that starts like this
    };
    // Just the start of each line is compared, since the parser's own message follows the first
    // one.
    const Case cases[] = {
        {"malformed.xml", "Assets/xml/data.xml is not well-formed XML: "},
        {"", "Assets/xml/data.xml could not be loaded: URL not found: Assets/xml/data.xml"},
    };
    for (const Case& c : cases) {
        AppFolder app(c.fixture);
        TestRuntime runtime(phone(app));
        auto main = std::dynamic_pointer_cast<rt::Container>(createApp());
        ASSERT_TRUE(main);
        runtime.stage().addChild(main);
        runtime.advance(1000);

        // Start-up ends at the failed load: no start-up line, no children on the shell and no
        // document in the model.
        EXPECT_TRUE(trackLines(runtime).empty()) << c.fixture;
        EXPECT_EQ(main->numChildren(), 0) << c.fixture;
        EXPECT_FALSE(Model::xml) << c.fixture;
        bool found = false;
        for (const auto& line : runtime.logLines()) found = found || line.rfind(c.logged, 0) == 0;
        EXPECT_TRUE(found) << c.fixture;
    }
}

TEST_F(MainTest, BackgroundSilencesAndForegroundRestores) {
    AppFolder app("english.xml");
    TestRuntime runtime(phone(app));
    auto main = createApp();
    runtime.settle();

    // The second round shows that activate undoes deactivate completely, so the pair can be
    // repeated.
    for (int round = 0; round < 2; ++round) {
        runtime.application().deactivate();
        EXPECT_EQ(rt::SoundMixer::globalVolume(), 0);
        EXPECT_EQ(runtime.backend().idleMode(), rt::IdleMode::normal);
        runtime.application().activate();
        EXPECT_EQ(rt::SoundMixer::globalVolume(), 1);
        EXPECT_EQ(runtime.backend().idleMode(), rt::IdleMode::keepAwake);
    }
}

TEST_F(MainTest, TheBackKeyNeverClosesTheAppByItself) {
    AppFolder app("english.xml");
    TestRuntime runtime(phone(app));
    auto main = createApp();
    runtime.settle();

    // The back key alone comes back false; other keys come back true, as they also do once the
    // shell is gone.
    EXPECT_FALSE(runtime.key(rt::Event::KEY_BACK));
    EXPECT_TRUE(runtime.key(rt::Event::KEY_ENTER));
    EXPECT_TRUE(runtime.key("a"));
    EXPECT_FALSE(runtime.hasEvent("exit"));
}

TEST_F(MainTest, HandlersDieWithTheShell) {
    AppFolder app("english.xml");
    TestRuntime runtime(phone(app));
    auto main = createApp();
    // This drops the pointer held here while the load is still outstanding. The arriving content
    // must then find no handler, and deactivate must leave the volume at 1.
    main.reset();  // before its content arrives
    runtime.settle();
    EXPECT_TRUE(trackLines(runtime).empty());

    runtime.application().deactivate();
    EXPECT_EQ(rt::SoundMixer::globalVolume(), 1);
    EXPECT_TRUE(runtime.key(rt::Event::KEY_ENTER));
}

}  // namespace
