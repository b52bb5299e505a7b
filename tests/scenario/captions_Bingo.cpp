#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/BingoRun.h"
#include "support/DriverRun.h"

// Captions through a whole bingo game of the shipped pack: every spoken line shows its text while
// it plays and the caption goes when its sound ends or is cut.

namespace {

namespace fs = std::filesystem;

struct CaptionsOn {
    fs::path path;
    CaptionsOn() {
        std::string pattern = (fs::temp_directory_path() / "abcplay-captions-XXXXXX").string();
        path = mkdtemp(pattern.data());
        std::ofstream(path / "flash.json") << R"({"captions": true})";
    }
    ~CaptionsOn() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

TEST(CaptionsBingo, EveryLineOfAWholeGameShowsWhileItPlaysAndLeavesWithItsSound) {
    CaptionsOn data;
    const std::vector<std::string> options = {"--data-dir", data.path.string(), "--seed", "11"};
    auto run = DriverRun::run(options, bingo::play(bingo::answers(options, 5), "cwlcc") + "wait 20000\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();

    // Each question's caption is its template resolved for the letter asked about.
    static const std::regex question(
        R"(caption show (Tap the letter|Tap the picture that starts with|Which letter comes after|Which letter makes the sound of) (\S+))");
    int questions = 0;
    bool shown = false;
    std::string lastShown;
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        const std::string e = DriverRun::eventOf(run.lines[i]);
        if (e.rfind("caption show ", 0) == 0) {
            EXPECT_EQ(e.find('#'), std::string::npos) << "unresolved: " << e;
            std::smatch m;
            if (std::regex_search(e, m, question)) ++questions;
            shown = true;
            lastShown = e;
        } else if (e == "caption hide") {
            EXPECT_TRUE(shown) << "hidden twice at line " << i;
            shown = false;
            // The caption leaves with its sound: an end or a stop at the same moment.
            bool withSound = false;
            for (const auto& line : run.lines)
                if (DriverRun::timeOf(line) == DriverRun::timeOf(run.lines[i]))
                    withSound |= line.find(" sound end ") != std::string::npos ||
                                 line.find(" sound stop ") != std::string::npos;
            EXPECT_TRUE(withSound) << "hidden without its sound ending: " << run.lines[i];
        }
    }
    EXPECT_GE(questions, 5) << run.text();
    // Praise, hints, the explanation of the lost question and the spoken result show too.
    EXPECT_TRUE(run.has("caption show Well done!") || run.has("caption show Great job!")) << run.text();
    EXPECT_TRUE(run.has("caption show Never mind. Let me explain.")) << run.text();
    EXPECT_FALSE(shown) << "left on screen: " << lastShown;
}
