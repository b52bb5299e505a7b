#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/DriverRun.h"

namespace {

namespace fs = std::filesystem;

class ShellFeedback : public ::testing::Test {
  protected:
    void SetUp() override {
        dataDir_ =
            fs::temp_directory_path() /
            ("abcplay-shell-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dataDir_);
        fs::create_directories(dataDir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
    // One run of the app on the English fixture, all runs sharing one store.
    DriverRun run(const std::string& script) const {
        return DriverRun::run({"--app-dir", std::string(ABCPLAY_FIXTURES) + "/shell/english", "--screen",
                               "1200x1920", "--data-dir", dataDir_.string()},
                              "wait 1500\n" + script);
    }
    fs::path dataDir_;
};

}  // namespace

TEST_F(ShellFeedback, LaterExitsAndAsksAgainNextRunUntilOkIsStored) {
    auto first = run("key back\ntree titleTxt\ntap noBtn\nwait 100\n");
    ASSERT_EQ(first.exitCode, 0) << first.text();
    EXPECT_TRUE(first.has("log got SO savedData 0 false")) << first.text();
    EXPECT_TRUE(first.has("tree titleTxt TextField")) << first.text();
    EXPECT_NE(first.first("tree titleTxt")->find("text=\"FEEDBACK!\""), std::string::npos);
    EXPECT_TRUE(first.has("exit"));
    EXPECT_FALSE(first.has("log saving Data")) << "Later stores nothing";

    // The next run asks again; "OK" opens the feedback page, stores the answer and stays.
    auto second = run("key back\ntap yesBtn\nwait 100\ntree menu_1\n");
    ASSERT_EQ(second.exitCode, 0) << second.text();
    EXPECT_TRUE(second.has("log got SO savedData 0 false")) << second.text();
    EXPECT_EQ(second.matching("url "), std::vector<std::string>{"url https://abcplay.example/feedback"});
    EXPECT_TRUE(second.has("log saving Data 0 true")) << second.text();
    EXPECT_FALSE(second.has("exit"));
    EXPECT_TRUE(second.has("tree menu_1 ObjectBox")) << "still on the menu";

    // From now on the back key on the menu exits at once, in later runs too.
    auto third = run("key back\ntree titleTxt\n");
    EXPECT_TRUE(third.has("log got SO savedData 0 true")) << third.text();
    EXPECT_TRUE(third.has("exit"));
    EXPECT_FALSE(third.has("tree titleTxt")) << third.text();
}

TEST_F(ShellFeedback, ABackPressWhileTheDialogIsOpenDoesNotStackASecondOne) {
    auto r = run("key back\nkey back\ntree\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    EXPECT_EQ(r.matching("log got SO savedData").size(), 1u) << r.text();
    int dialogs = 0;
    for (const auto& e : r.events())
        if (e.find("- AlertView") != std::string::npos) ++dialogs;
    EXPECT_EQ(dialogs, 1) << r.text();
    EXPECT_FALSE(r.has("exit"));

    // Also over the grown-up check: the back key leaves the check alone.
    auto check = run("tap infoBtn\nkey back\ntree\n");
    EXPECT_FALSE(check.has("log got SO savedData")) << check.text();
    EXPECT_NE(check.text().find("Parents Zone!!"), std::string::npos);
}

TEST_F(ShellFeedback, OtherKeysChangeNothing) {
    auto r = run("key enter\nkey a\ntree\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    EXPECT_FALSE(r.has("log got SO savedData"));
    EXPECT_EQ(r.text().find("AlertView"), std::string::npos);
    EXPECT_FALSE(r.has("exit"));
}
