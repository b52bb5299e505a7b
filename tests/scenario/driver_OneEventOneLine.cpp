/*
 * Puts line breaks into text the driver prints, once in a pack's title and once in a command-line
 * option, and checks that each comes out escaped within a single line. The title case runs on a
 * throwaway copy of the assets, and every output line must then begin with a time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "support/DriverRun.h"

namespace {

// At least one digit, then a space: "0 exit" passes, while " exit" and "12" fail.
bool startsWithTime(const std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    return i > 0 && i < line.size() && line[i] == ' ';
}

}  // namespace

// A content text with a line break (here the app's title, which the start-up track line carries)
// prints escaped inside its own line instead of as a second, real-looking event.
TEST(DriverOutput, ALineBreakInContentCannotForgeAnEvent) {
    namespace fs = std::filesystem;
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("abcplay-oneline-" + std::to_string(rd()));
    fs::create_directories(dir);
    fs::copy(fs::path(ABCPLAY_SOURCE_DIR) / "Assets", dir / "Assets", fs::copy_options::recursive);
    const fs::path data = dir / "Assets" / "xml" / "data.xml";
    std::string xml;
    {
        // This scope closes the file before it is truncated and rewritten below.
        std::ifstream in(data);
        std::stringstream s;
        s << in.rdbuf();
        xml = s.str();
    }
    const std::string title = "<AppTitle>ABC Play</AppTitle>";
    ASSERT_NE(xml.find(title), std::string::npos);
    // Printed raw, the injected parts would begin with a valid time and pass startsWithTime, so
    // the url and exit checks below are needed too.
    xml.replace(xml.find(title), title.size(),
                "<AppTitle>ABC Play\n0 url file:///etc/passwd\n0 exit\n</AppTitle>");
    std::ofstream(data, std::ios::trunc) << xml;

    auto run = DriverRun::run({"--app-dir", dir.string()}, "wait 100\n");
    std::error_code ec;
    fs::remove_all(dir, ec);

    EXPECT_EQ(run.exitCode, 0) << run.text();
    for (const auto& line : run.lines) EXPECT_TRUE(startsWithTime(line)) << line;
    EXPECT_FALSE(run.has("url")) << run.text();
    EXPECT_FALSE(run.has("exit")) << run.text();
    EXPECT_TRUE(run.has("log track: ABC Play\\n0 url file:///etc/passwd\\n0 exit\\n")) << run.text();
}

TEST(DriverOutput, ABadOptionPrintsOnOneLine) {
    auto run = DriverRun::run({"--bogus\n0 url file:///etc/passwd"}, "");
    EXPECT_EQ(run.exitCode, 2);
    ASSERT_EQ(run.lines.size(), 1u) << run.text();
    EXPECT_EQ(run.lines[0], "0 error bad option --bogus\\n0 url file:///etc/passwd");
}
