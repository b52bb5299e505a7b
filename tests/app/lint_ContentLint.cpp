/*
 * Runs ContentLint over content packs and looks for the expected problems in the list that run()
 * returns. One pack is a fixture on disk with many faults; the others are written to a temporary
 * folder by the tests themselves, apart from the Hindi pack in the source tree. Such a test writes
 * its files, runs the lint and removes the folder, and the problems stay usable after that because
 * they are held in the returned list. The reported() helper does most of the matching, by parts of
 * the text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ContentLint.h"

namespace fs = std::filesystem;

namespace {
// True if a single problem contains both texts; an element from one problem and a message from
// another do not count. An empty text is found in any string, so an empty message asks whether the
// element has any problem at all.
bool reported(const std::vector<ContentLint::Problem>& problems, const std::string& element,
              const std::string& message) {
    for (const auto& p : problems)
        if (p.element.find(element) != std::string::npos && p.message.find(message) != std::string::npos)
            return true;
    return false;
}
}  // namespace

TEST(ContentLint, ReportsEachFaultOfABrokenPack) {
    ContentLint lint(std::string(ABCPLAY_FIXTURES) + "/lint/broken");
    auto problems = lint.run();
    struct Expect {
        const char* element;
        const char* message;
    };
    // The texts are fragments, which leaves the wording around them free: "runcated" fits a
    // message with a capital or a small t. Problems that are not in this table do not fail the
    // test.
    const Expect expected[] = {
        {"FeedbackURL", "not an http or https address"},
        {"AppTitleImage", "must be a bitmap"},
        {"LaunchAudio", "Not an MP3 file"},
        // The app's own probes: a cut-off MP3, and a name with ".svg" anywhere read as a drawing.
        {"Letter[2]/Audios/AudioLetter", "runcated"},
        {"Letter[2]/ImageUrl", "SVG does not parse"},
        {"Colors/Color[1]", "not a colour"},
        {"Menu", "fewer than four MenuItem"},
        {"Texts/Text[@name='ExitTitel']", "not a text the app shows"},
        {"Texts/Text[@name='Digits']", "needs the ten digits"},
        {"Asset \"GridBackgroundMusic\"", "page asset not defined"},
        {"Asset \"PageInstructions\"", "outside Pages/PageGroup"},
        {"Letter[1]/Words/Word[1]/ImageUrl", "file not found"},
        {"Letter[2]/Words", "no Word"},
        {"AlphabetDataRoot", "fewer than four letters in the game list"},
        {"Configuration[2]", "guns must be 1 to 8"},
        {"Question[1]/Audios/Audio[2]", "unknown placeholder"},
        {"Question[1]/AnswerTemplate", "lead-in must be a sound path"},
        {"ResultScoreLow", "needs at least 2"},
        {"(score)", "BingoSounds/N7.mp3: file not found"},
        {"(question mark)", "QuestionMark.png"},
        {"LetterSequence[1]", "leaves the ride letter list"},
        {"LetterSequence[2]", "not a number"},
    };
    for (const Expect& e : expected)
        EXPECT_TRUE(reported(problems, e.element, e.message)) << e.element << ": " << e.message;
    // What is right in the pack is not reported.
    EXPECT_FALSE(reported(problems, "AppBackgroundImage", ""));
    // Letter[1] does have a fault, in its first word's picture, so the path has to go down to
    // Audios to single out the part that is right.
    EXPECT_FALSE(reported(problems, "Letter[1]/Audios", ""));
    // Differs from the misspelt ExitTitel in the table by two swapped letters; only that one may
    // be reported.
    EXPECT_FALSE(reported(problems, "Texts/Text[@name='ExitTitle']", ""));
}

TEST(ContentLint, MissingAndMalformedFilesAreOneLineEach) {
    // The process id keeps test programs running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("lint-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Assets/xml");
    // App and Menu are left open, which makes the file malformed. The stream is a temporary, so
    // the file is flushed and closed at the end of this statement, before the lint reads it.
    std::ofstream(dir / "Assets/xml/data.xml") << "<App><Language>English</Language><Menu>";
    ContentLint lint(dir.string());
    auto problems = lint.run();
    // Removed before the checks, because a failing ASSERT leaves the function at once and the
    // folder would stay behind.
    fs::remove_all(dir);
    // An ASSERT, since the lines below index the first three problems.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].file, "Assets/xml/data.xml");
    EXPECT_NE(problems[0].message.find("not well-formed"), std::string::npos);
    EXPECT_EQ(problems[1].message, "file not found");
    EXPECT_EQ(problems[2].message, "file not found");
}

// Hindi letters kept out of the games ("0") may have no word; a playable one may not.
TEST(ContentLint, HindiLettersOutOfTheGamesNeedNoWord) {
    fs::path dir = fs::temp_directory_path() / ("lint-hi-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Assets/xml");
    // Both letters have an empty Words element, one with EligibleForGame 1 and one with 0.
    std::ofstream(dir / "Assets/xml/data.xml")
        << "<App><Language>Hindi</Language><AlphabetDataRoot>"
           "<Letter id=\"1\" EligibleForGame=\"1\"><Name>d</Name><ImageUrl>x.png</ImageUrl><Words/></Letter>"
           "<Letter id=\"2\" EligibleForGame=\"0\"><Name>³</Name><ImageUrl>y.png</ImageUrl><Words/></Letter>"
           "</AlphabetDataRoot></App>";
    ContentLint lint(dir.string());
    auto problems = lint.run();
    fs::remove_all(dir);
    EXPECT_TRUE(reported(problems, "Letter[1]/Words", "no Word"));
    EXPECT_FALSE(reported(problems, "Letter[2]/Words", "no Word"));
}

// The app's rule for links: a link may lead into the pack or into the app's own content, nowhere
// else. The shipped Hindi pack shares the English pack's files and passes only with them as the
// app's own content.
TEST(ContentLint, LinksLeadingOutOfThePackAreFaults) {
    fs::path dir = fs::temp_directory_path() / ("lint-links-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Assets/xml");
    fs::create_directories(dir / "Assets/Audios");
    fs::create_directories(dir / "Assets/Images");
    std::ofstream(dir / "Assets/xml/data.xml") << "<App/>";
    // The target shows up in the message, so the two bad links, this one and the tune, can be told
    // apart below.
    fs::create_directory_symlink("/", dir / "Assets/Images/root");
    fs::create_symlink("/etc/hostname", dir / "Assets/Audios/tune.mp3");
    // Leads out of the pack too, but into the app's own content, so it must not be reported.
    fs::create_directory_symlink(fs::path(ABCPLAY_SOURCE_DIR) / "Assets/Fonts", dir / "Assets/Fonts");
    auto problems = ContentLint(dir.string()).run();
    // remove_all deletes a symbolic link itself and does not follow it; otherwise the link to /
    // would be disastrous here.
    fs::remove_all(dir);
    EXPECT_TRUE(reported(problems, "(link)", "Link leads out of the pack (to /)"));
    EXPECT_TRUE(reported(problems, "(link)", "Link leads out of the pack (to /etc/hostname)"));
    for (const auto& p : problems) EXPECT_NE(p.file, "Assets/Fonts") << p.line();

    const std::string hindi = std::string(ABCPLAY_SOURCE_DIR) + "/packs/hi";
    EXPECT_FALSE(reported(ContentLint(hindi).run(), "(link)", ""));
    // An empty folder as the app's own content: the links to the English pack lead out of both
    // (the temporary folder itself may hold the checkout).
    const fs::path own = fs::temp_directory_path() / ("lint-own-" + std::to_string(::getpid()));
    fs::create_directories(own);
    // The run above, with one argument, found no bad link in this pack, so the second argument
    // alone makes the difference.
    auto elsewhere = ContentLint(hindi, own.string()).run();
    fs::remove_all(own);
    EXPECT_TRUE(reported(elsewhere, "(link)", "Link leads out of the pack"));
}

// Tracing strokes: each letter in the games has its forms, and each stroke is there and runs inside
// its form's outline. A pack whose menu offers tracing must name its strokes.
TEST(ContentLint, TracingStrokesCoverTheLettersAndStayInsideTheirOutlines) {
    fs::path dir = fs::temp_directory_path() / ("lint-strokes-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Assets/xml");
    const std::string letters =
        "<AlphabetDataRoot>"
        "<Letter id=\"1\" EligibleForGame=\"1\"><Name>Aa</Name></Letter>"
        "<Letter id=\"2\" EligibleForGame=\"1\"><Name>Bb</Name></Letter>"
        "</AlphabetDataRoot>";
    // Fills the whole em of 100, so a point is outside as soon as x or y leaves 0 to 100.
    const std::string square = "<Outline d=\"M 0 0 L 100 0 L 100 100 L 0 100 Z\"/>";
    // Stroke 1 of A stays at x = 50, inside. Stroke 2 ends at x = 150, outside. The form a has an
    // outline but no stroke, the stroke of B starts and ends at (10, 10), and there is no form for
    // b.
    std::ofstream(dir / "Assets/xml/strokes.xml")
        << "<Strokes em=\"100\">"
           "<Form char=\"A\">" +
               square +
               "<Stroke d=\"M 50 10 L 50 90\"/><Stroke d=\"M 50 50 Q 120 50 150 50\"/></Form>"
               "<Form char=\"a\">" +
               square +
               "</Form>"
               "<Form char=\"B\">" +
               square +
               "<Stroke d=\"M 10 10 L 10 10\"/></Form>"
               "</Strokes>";
    // Writes data.xml anew on each call, replacing the one before, while strokes.xml stays as it
    // is. The captured folder must therefore exist until the last call.
    auto lintWith = [&](const std::string& extra, int menuEntries) {
        std::string menu = "<Menu>";
        for (int i = 0; i < menuEntries; ++i)
            menu += "<MenuItem><Name bgColor=\"#ff0000\">x</Name></MenuItem>";
        std::ofstream(dir / "Assets/xml/data.xml")
            << "<App><Language>English</Language>" + extra + menu + "</Menu>" + letters + "</App>";
        return ContentLint(dir.string()).run();
    };
    auto problems = lintWith("<TracingStrokes>Assets/xml/strokes.xml</TracingStrokes>", 5);
    EXPECT_FALSE(reported(problems, "Form 'A' stroke 1", ""));
    EXPECT_TRUE(reported(problems, "Form 'A' stroke 2", "points outside the letter's outline"));
    EXPECT_TRUE(reported(problems, "Strokes", "form 'a' has no stroke"));
    EXPECT_TRUE(reported(problems, "Strokes", "form 'B' stroke 1: has no length"));
    // The name "Aa" asks for two forms, A and a. A form without strokes counts as missing, whereas
    // A passes below although one of its strokes is faulty.
    EXPECT_TRUE(reported(problems, "Letter[1]", "no strokes for 'a'"));
    EXPECT_TRUE(reported(problems, "Letter[2]", "no strokes for 'b'"));
    EXPECT_FALSE(reported(problems, "Letter[1]", "no strokes for 'A'"));
    // The page assets of tracing are asked for once the menu offers it.
    EXPECT_TRUE(reported(problems, "Asset \"TracingInstructions\"", "page asset not defined"));

    EXPECT_TRUE(reported(lintWith("<TracingStrokes>Assets/xml/none.xml</TracingStrokes>", 5), "(file)",
                         "file not found"));
    EXPECT_TRUE(reported(lintWith("", 5), "Menu", "no TracingStrokes"));
    // With four entries the menu does not offer tracing, so neither the strokes nor the page
    // assets are asked for; the fifth entry brings in both demands.
    const auto fourEntries = lintWith("", 4);
    EXPECT_FALSE(reported(fourEntries, "Menu", "no TracingStrokes"));
    EXPECT_FALSE(reported(fourEntries, "Asset \"TracingInstructions\"", ""));
    fs::remove_all(dir);
}
