#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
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
            ("abcplay-shell-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "-" + std::to_string(getpid()));
        fs::remove_all(dataDir_);
        fs::create_directories(dataDir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
    // One run of the app on the English fixture, all runs sharing one store; `script` starts on
    // the menu unless `fromStart`.
    DriverRun run(const std::string& script, bool fromStart = false) const {
        return DriverRun::run({"--app-dir", std::string(ABCPLAY_FIXTURES) + "/shell/english", "--screen",
                               "1200x1920", "--data-dir", dataDir_.string(), "--seed", "7"},
                              (fromStart ? "" : "wait 1500\n") + script);
    }
    // The product the grown-up check of this run asked for, or "" when none was asked.
    static std::string productAsked(const DriverRun& run) {
        static const std::regex ask(R"(Please enter (\d)x(\d) in the box below\.)");
        for (const auto& e : run.events()) {
            std::smatch m;
            if (std::regex_search(e, m, ask)) return std::to_string(std::stoi(m[1]) * std::stoi(m[2]));
        }
        return "";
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

    // The next run asks again. "OK" leads to the grown-up check first: leaving it, or a wrong
    // answer, opens nothing and stores nothing.
    const std::string toCheck = "key back\ntap yesBtn\nwait 100\n";
    auto peek = run(toCheck + "tree txt\ntype 99\nkey enter\nwait 100\ntap noBtn\nwait 100\n");
    const std::string answer = productAsked(peek);
    ASSERT_FALSE(answer.empty()) << peek.text();
    EXPECT_FALSE(peek.has("url ")) << peek.text();
    EXPECT_FALSE(peek.has("log saving Data")) << peek.text();
    EXPECT_FALSE(peek.has("exit")) << "leaving the check stays on the menu";

    // Its right answer opens the feedback page, stores the answer and stays.
    auto second = run(toCheck + "type " + answer + "\nkey enter\nwait 100\ntree menu_1\n");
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

TEST_F(ShellFeedback, APromptOpenedDuringTheSplashStaysAboveTheMenuAndCanBeAnswered) {
    // Back during the splash; the menu is built while the prompt is up. Leaving the grown-up check
    // that "OK" brings answers the prompt, so the back key asks again.
    auto r =
        run("wait 300\nkey back\nwait 1500\ntree\ntap yesBtn\nwait 100\ntree titleTxt\ntap noBtn\nwait 100\n"
            "key back\ntap noBtn\nwait 100\n",
            true);
    ASSERT_EQ(r.exitCode, 0) << r.text();
    int dialog = r.indexOf("tree     - AlertView");
    ASSERT_GE(dialog, 0) << r.text();
    EXPECT_GT(dialog, r.indexOf("tree     menu_1 ")) << "the prompt lies above the entries";
    EXPECT_GT(dialog, r.indexOf("tree     menuBar ")) << r.text();
    EXPECT_NE(r.text().find("Parents Zone!!"), std::string::npos) << "OK reached the prompt";
    EXPECT_EQ(r.matching("log got SO savedData").size(), 2u) << r.text();
    EXPECT_TRUE(r.has("exit")) << "the second prompt's Later exits";
}

TEST_F(ShellFeedback, OtherKeysChangeNothing) {
    auto r = run("key enter\nkey a\ntree\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    EXPECT_FALSE(r.has("log got SO savedData"));
    EXPECT_EQ(r.text().find("AlertView"), std::string::npos);
    EXPECT_FALSE(r.has("exit"));
}
