#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "BuildInfo.h"
#include "support/DriverRun.h"

// Start-up of the whole app through the driver: the content file of a throw-away app folder, the
// device the platform reports, and the store kept in the data folder between runs.

namespace {

namespace fs = std::filesystem;

class Folder {
  public:
    explicit Folder(const std::string& kind) {
        // Per process too: the same test may run in another checkout at the same time.
        path_ = fs::temp_directory_path() / ("abcplay-startup-" + kind + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                             "-" + std::to_string(::getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// An app folder whose content file is a model fixture.
class AppFolder : public Folder {
  public:
    explicit AppFolder(const std::string& fixture) : Folder("app") {
        fs::create_directories(path() / "Assets/xml");
        fs::copy_file(fs::path(ABCPLAY_FIXTURES) / "model" / fixture, path() / "Assets/xml/data.xml");
    }
};

std::vector<std::string> withApp(const AppFolder& app, std::vector<std::string> options) {
    options.insert(options.begin(), {"--app-dir", app.path().string()});
    return options;
}

TEST(StartUp, TrackLineNamesTitleVersionDeviceAndScreen) {
    AppFolder app("english.xml");
    auto run = DriverRun::run(withApp(app, {"--platform", "Android", "--screen", "720x1280", "--dpi", "320"}),
                              "wait 200\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    auto track = run.matching("log track: ABC Play");
    ASSERT_EQ(track.size(), 1u) << run.text();
    EXPECT_EQ(track[0], "log track: ABC Play" + std::string(rt::build::versionNumber) +
                            " DEVICE=Android RES=720x1280 DPI=320 Ratio=1.7777777777777777");
}

TEST(StartUp, DeviceKindFollowsThePlatformTexts) {
    struct Case {
        std::vector<std::string> options;
        const char* ending;
    };
    const Case cases[] = {
        {{"--platform", "iOS", "--os", "iPadOS 17", "--screen", "768x1024", "--dpi", "264"},
         " DEVICE=iPad RES=768x1024 DPI=264 Ratio=1.3333333333333333"},
        {{"--platform", "iOS", "--os", "iOS 17", "--screen", "480x800", "--dpi", "160"},
         " DEVICE=iPhone RES=480x800 DPI=160 Ratio=1.6666666666666667"},
        {{"--platform", "Linux", "--screen", "1080x1920", "--dpi", "96"},
         " DEVICE= RES=1080x1920 DPI=96 Ratio=1.7777777777777777"},
    };
    AppFolder app("english.xml");
    for (const Case& c : cases) {
        auto run = DriverRun::run(withApp(app, c.options), "wait 200\nquit\n");
        auto track = run.matching("log track: ABC Play");
        ASSERT_EQ(track.size(), 1u) << run.text();
        const std::string ending = c.ending;
        EXPECT_EQ(track[0].substr(track[0].size() - std::min(track[0].size(), ending.size())), ending);
    }
}

TEST(StartUp, ContentThatDoesNotParseStopsStartUpQuietly) {
    AppFolder app("malformed.xml");
    auto run = DriverRun::run(withApp(app, {}), "wait 2000\nkey back\nwait 100\nquit\n");
    EXPECT_EQ(run.exitCode, 0) << run.text();
    EXPECT_TRUE(run.has("log Assets/xml/data.xml is not well-formed XML: ")) << run.text();
    EXPECT_FALSE(run.has("log track: ")) << run.text();
    EXPECT_FALSE(run.has("sound play")) << run.text();
    EXPECT_FALSE(run.has("exit")) << "the back key stays with the app";
}

TEST(StartUp, BackgroundSilencesAndForegroundRestores) {
    AppFolder app("english.xml");
    auto run = DriverRun::run(withApp(app, {}), "wait 100\ndeactivate\nwait 100\nactivate\nwait 100\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    const int silent = run.indexOf("volume 0");
    const int normal = run.indexOf("idle normal");
    const int loud = run.indexOf("volume 1", static_cast<std::size_t>(std::max(silent, 0)));
    const int awake = run.indexOf("idle keepAwake", static_cast<std::size_t>(std::max(normal, 0)));
    EXPECT_GE(silent, 0) << run.text();
    EXPECT_GE(normal, 0) << run.text();
    EXPECT_GT(loud, silent) << run.text();
    EXPECT_GT(awake, normal) << run.text();
}

// The store is written by the feedback prompt's "OK" once the grown-up check after it is passed; a
// second run on the same data folder reads the answer back and lets the back key exit at once.
TEST(StartUp, StoreSurvivesARestartOnTheSameDataFolder) {
    AppFolder app("english.xml");
    Folder data("data");
    const std::vector<std::string> options =
        withApp(app, {"--data-dir", data.path().string(), "--seed", "3"});
    const std::string toCheck = "wait 500\nkey back\nwait 500\ntap yesBtn\nwait 100\n";

    // With one seed every run asks the same factors: a first run reads them.
    auto peek = DriverRun::run(options, toCheck + "tree txt\nquit\n");
    std::smatch factors;
    const std::string asked = peek.text();
    ASSERT_TRUE(std::regex_search(asked, factors, std::regex(R"(Please enter (\d)x(\d) in the box below)")))
        << asked;
    const std::string answer = std::to_string(std::stoi(factors[1]) * std::stoi(factors[2]));

    auto first = DriverRun::run(options, toCheck + "type " + answer + "\nkey enter\nwait 500\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << first.text();
    EXPECT_TRUE(first.has("log got SO savedData 0 false")) << first.text();
    EXPECT_TRUE(first.has("log saving Data 0 true")) << first.text();
    EXPECT_FALSE(first.has("exit")) << first.text();
    EXPECT_TRUE(fs::exists(data.path() / "flash.json"));

    auto second = DriverRun::run(options, "wait 500\nkey back\nwait 100\nquit\n");
    EXPECT_TRUE(second.has("log got SO savedData 0 true")) << second.text();
    EXPECT_TRUE(second.has("exit")) << second.text();
}

}  // namespace
