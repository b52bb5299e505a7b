/*
 * Checks the content model: parsing and its limits, the lists of letters and pages, lookups by
 * path or name, language packs, number conversion and placement on the stage. Content goes through
 * Model::parse, which refuses bad text with a message, and then Model::setContent, which fills the
 * static lists that the queries read. As this state is shared by the whole process, the ModelTest
 * fixture clears it after each test. Tests that need a log or a stage create a TestRuntime as
 * well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/model/Model.h"
#include "runtime/display/Shape.h"
#include "runtime/display/TextField.h"
#include "support/TestRuntime.h"

namespace {

// A file that can't be opened gives an empty text, which parse refuses, so a wrong fixture name
// shows up as a failure in useContent.
std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(ABCPLAY_FIXTURES) + "/model/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// ASSERT_TRUE can stand only in a function returning void, and it leaves just this helper: after a
// failed parse the calling test goes on without the new content.
void useContent(const std::string& text) {
    std::string error;
    auto document = Model::parse(text, &error);
    ASSERT_TRUE(document) << error;
    Model::setContent(document);
}

void useFixture(const std::string& name) {
    useContent(readFixture(name));
}

std::vector<std::string> names(const std::vector<pugi::xml_node>& letters) {
    std::vector<std::string> out;
    for (auto letter : letters) out.push_back(Model::text(letter, "Name"));
    return out;
}

class ModelTest : public ::testing::Test {
  protected:
    // Without this the next test would start with the lists of this one;
    // GetPagesBeforeAnyContentGivesNA needs a model without content.
    void TearDown() override { Model::setContent(nullptr); }
};

TEST_F(ModelTest, GetPagesLooksUpAssetsOfPageGroupsOnly) {
    useFixture("english.xml");
    struct Case {
        const char* name;
        const char* path;
    };
    // "NA" means that no such asset was found; an empty string means that it was found but has no
    // path.
    const Case cases[] = {
        {"LoopMusicLetterRide", "Music/menu_last.mp3"},  // defined twice: the later one wins
        {"TappedCorrect", "Bingo/correct.mp3"},
        {"tappedcorrect", "NA"},  // names are case-sensitive
        {"NoPath", ""},           // found, but without a path
        {"OutsidePages", "NA"},   // an Asset outside Pages/PageGroup
        {"LaunchMusic", "NA"},
        {"", "NA"},
    };
    for (const Case& c : cases) EXPECT_EQ(Model::getPages(c.name), c.path) << c.name;
    EXPECT_EQ(Model::pageList.size(), 4u);
}

TEST_F(ModelTest, GetPagesBeforeAnyContentGivesNA) {
    EXPECT_EQ(Model::getPages("LoopMusicLetterRide"), "NA");
    EXPECT_TRUE(Model::pageList.empty());
}

TEST_F(ModelTest, LetterListsFollowTheLanguage) {
    struct Case {
        const char* fixture;
        std::vector<std::string> game;
        std::vector<std::string> ride;
    };
    // The ride list holds the letters whether eligible or not; the game list alone is filtered, so
    // hindi_none_eligible.xml gives an empty game beside a ride of two.
    const Case cases[] = {
        // Any language but Hindi ignores EligibleForGame.
        {"english.xml", {"A", "B", "C"}, {"A", "B", "C"}},
        // Hindi keeps only letters marked "1"; a missing attribute is not "1".
        {"hindi.xml", {"d", "x"}, {"d", "{k", "[k", "x"}},
        {"hindi_none_eligible.xml", {}, {"d", "[k"}},
        // No Language, no AlphabetDataRoot: both empty.
        {"bare.xml", {}, {}},
    };
    for (const Case& c : cases) {
        useFixture(c.fixture);
        EXPECT_EQ(names(Model::letterGameList), c.game) << c.fixture;
        EXPECT_EQ(names(Model::letterRideList), c.ride) << c.fixture;
    }
}

TEST_F(ModelTest, LetterListsAreViewsOfTheDocument) {
    useFixture("english.xml");
    ASSERT_EQ(Model::letterRideList.size(), 3u);
    // pugixml nodes are handles, and == asks whether both refer to the same node. An equal copy of
    // the letter would fail here. It follows that entries of the lists must not outlive the
    // document.
    EXPECT_EQ(Model::letterRideList[0], Model::root().child("AlphabetDataRoot").child("Letter"));
    EXPECT_EQ(Model::letterGameList[1], Model::letterRideList[1]);
}

TEST_F(ModelTest, IsNonDevnagariOnlyForHindiContent) {
    // The whole text has to match, with its case: "{k" is in this list, while "{k " with a space
    // and "{" are in the other, and "Jh" matches where "JH" does not.
    const char* fromClip[] = {"{k", "=", "K", "J", "{kf=;", "=h'kqy", "f=dks.k", "Kkuh", "Jfed", "Jh"};
    const char* fromFont[] = {"k", "{k ", "{", "JH", "", "d"};

    useFixture("hindi.xml");
    for (const char* text : fromClip) EXPECT_TRUE(Model::isNonDevnagari(text)) << text;
    for (const char* text : fromFont) EXPECT_FALSE(Model::isNonDevnagari(text)) << text;

    useFixture("english.xml");
    for (const char* text : fromClip) EXPECT_FALSE(Model::isNonDevnagari(text)) << text;

    // Content without a Language is not treated as Hindi either.
    useFixture("bare.xml");
    EXPECT_FALSE(Model::isNonDevnagari("{k"));
}

TEST_F(ModelTest, TextReadsPathsAndGivesEmptyForMissingParts) {
    useFixture("english.xml");
    // at() throws if the list is empty, where [0] would be undefined behaviour.
    pugi::xml_node letter = Model::letterRideList.at(0);
    EXPECT_EQ(Model::text(letter, "Audios/AudioLetter"), "Letters/a.mp3");
    EXPECT_EQ(Model::text(letter, "Words/Word/Audios/AudioWord"), "Words/apple.mp3");
    EXPECT_EQ(Model::text(letter, "Audios/LetterDetailSound"), "");
    EXPECT_EQ(Model::text(letter, "Nothing/Here/At/All"), "");
    // A null node is allowed as a start and reads as empty, so callers can chain lookups without
    // checking each step.
    EXPECT_EQ(Model::text(pugi::xml_node(), "Name"), "");
    // Without a path the node's own text is read.
    EXPECT_EQ(Model::text(letter.child("Name")), "A");
    EXPECT_EQ(Model::rootText("AppTitle"), "ABC Play");
    EXPECT_EQ(Model::attribute(letter, "id"), "1");
    EXPECT_EQ(Model::attribute(letter, "missing"), "");
    EXPECT_EQ(Model::language(), "English");
}

TEST_F(ModelTest, TextJoinsTextAndCdataButNotChildElements) {
    // The three direct pieces "ABC ", "& more" and " Play" are joined in order; the & needs no
    // escape inside CDATA, and the text in <b> is skipped because it belongs to a child.
    useContent("<App><AppTitle>ABC <![CDATA[& more]]><b>bold</b> Play</AppTitle></App>");
    EXPECT_EQ(Model::rootText("AppTitle"), "ABC & more Play");
}

TEST_F(ModelTest, FindLooksAnywhereInTheFile) {
    useFixture("english.xml");
    EXPECT_EQ(Model::findText("FeedbackURL"), "https://example.org/feedback");
    EXPECT_EQ(Model::findText("RateUsURL"), "https://example.org/rate");
    EXPECT_EQ(Model::findText("TwitterURL"), "https://example.org/tw");
    EXPECT_EQ(Model::findText("BalloonValues"), "");  // absent
    // For an absent name find gives a null node, where findText gives an empty string.
    EXPECT_FALSE(Model::find("BalloonValues"));
    EXPECT_EQ(Model::children(Model::find("ConfigurationValues"), "Configuration").size(), 2u);
    EXPECT_EQ(Model::children(Model::find("Apps"), "App").size(), 1u);
}

TEST_F(ModelTest, DescendantsKeepDocumentOrder) {
    useFixture("english.xml");
    std::vector<std::string> images;
    // The two images lie at different depths, one under the letter and one under its word, so
    // reading direct children would not be enough.
    for (auto image : Model::descendants(Model::letterRideList.at(0), "ImageUrl"))
        images.push_back(Model::text(image));
    EXPECT_EQ(images, (std::vector<std::string>{"Letters/a.svg", "Words/apple.svg"}));
    EXPECT_EQ(Model::descendants(Model::root(), "Letter").size(), 3u);
    EXPECT_TRUE(Model::descendants(pugi::xml_node(), "Letter").empty());
}

TEST_F(ModelTest, ParseRefusesTextThatIsNotWellFormed) {
    // Empty and blank texts count as errors too, so text without an element can't become empty
    // content.
    const char* broken[] = {"", "   ", "<App>", "<App></Ap>", "not xml at all", "<App><a></b></App>"};
    for (const char* text : broken) {
        std::string error;
        EXPECT_FALSE(Model::parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // The error argument may be left out when the message is not wanted.
    EXPECT_FALSE(Model::parse(readFixture("malformed.xml")));
    EXPECT_TRUE(Model::parse("<App/>"));
}

// Content past the limits is left out of the document itself, so that the lists and every reader
// (the grid reads all Letter elements) see the same trimmed file, and each drop is logged once.
TEST_F(ModelTest, ContentBeyondTheLimitsIsLeftOutAndLogged) {
    // Has to exist before the content is loaded, since it collects the log lines compared at the
    // end.
    TestRuntime runtime;
    std::string letters;
    for (std::size_t i = 0; i < Model::maxLetters + 5; ++i) {
        std::string words;
        // The second letter alone gets too many words, 32 + 3 = 35; the others have one each, so
        // the limit is seen to apply per letter.
        const std::size_t count = i == 1 ? Model::maxWordsPerLetter + 3 : 1;
        for (std::size_t w = 0; w < count; ++w)
            words += "<Word><Name>w" + std::to_string(w) + "</Name></Word>";
        letters += "<Letter><Name>L" + std::to_string(i) + "</Name><Words>" + words + "</Words></Letter>";
    }
    // Three-byte characters across the cut: it must fall between two of them.
    std::string longName;
    while (longName.size() < Model::maxTextBytes + 10) longName += "\xe0\xa4\x85";
    std::string menu, apps;
    for (std::size_t i = 0; i < Model::maxMenuItems + 2; ++i)
        menu += "<MenuItem><Name>m" + std::to_string(i) + "</Name></MenuItem>";
    for (std::size_t i = 0; i < Model::maxApps + 7; ++i)
        apps += "<App><AppURL>a" + std::to_string(i) + "</AppURL></App>";
    // Each list is over its limit by a different number (5 letters, 3 words, 2 menu entries, 7
    // apps), so the counts in the log can't be mistaken for one another.
    useContent("<App><AppTitle>" + longName + "</AppTitle><Pages><PageGroup><Page><Apps>" + apps +
               "</Apps></Page></PageGroup></Pages><Menu>" + menu + "</Menu><AlphabetDataRoot>" + letters +
               "</AlphabetDataRoot></App>");

    EXPECT_EQ(Model::letterRideList.size(), Model::maxLetters);
    // Counts in the document itself and not in the list, which would look right even if the
    // surplus letters were still in the file.
    EXPECT_EQ(Model::descendants(Model::root(), "Letter").size(), Model::maxLetters)
        << "left out of the file";
    EXPECT_EQ(names(Model::letterRideList).back(), "L" + std::to_string(Model::maxLetters - 1));
    EXPECT_EQ(Model::children(Model::letterRideList[1].child("Words"), "Word").size(),
              Model::maxWordsPerLetter);
    EXPECT_EQ(Model::text(Model::letterRideList[1], "Words/Word/Name"), "w0") << "the first words stay";
    // The text is 4107 bytes, the first multiple of 3 that reaches 4106. The limit of 4096 falls
    // inside a character, so the cut moves back to 4095, the one size that meets the three checks
    // below.
    const std::string title = Model::rootText("AppTitle");
    EXPECT_LE(title.size(), Model::maxTextBytes);
    EXPECT_GT(title.size(), Model::maxTextBytes - 3);
    EXPECT_EQ(title.size() % 3, 0u) << "cut between characters";
    EXPECT_EQ(title, longName.substr(0, title.size()));
    const auto menuItems = Model::children(Model::root().child("Menu"), "MenuItem");
    ASSERT_EQ(menuItems.size(), Model::maxMenuItems);
    EXPECT_EQ(Model::text(menuItems.back(), "Name"), "m" + std::to_string(Model::maxMenuItems - 1));
    const auto appList = Model::children(Model::find("Apps"), "App");
    ASSERT_EQ(appList.size(), Model::maxApps);
    EXPECT_EQ(Model::text(appList.back(), "AppURL"), "a" + std::to_string(Model::maxApps - 1));

    const std::vector<std::string> expected = {
        "content: 5 letters beyond the first 256 are left out",
        "content: 2 menu entries beyond the first 16 are left out",
        "content: 7 apps beyond the first 64 are left out",
        "content: 3 words beyond the first 32 of their letter are left out",
        "content: 1 texts longer than 4096 bytes are cut"};
    // The whole log is compared, so an additional line, a repeated one or another order fails as
    // well.
    EXPECT_EQ(runtime.logLines(), expected);
}

TEST_F(ModelTest, ParseRefusesNestingBeyondTheLimit) {
    // Opens depth elements inside one another and closes them again, so the result is well formed
    // and its depth is exactly the argument.
    auto nested = [](int depth) {
        std::string out;
        for (int i = 0; i < depth; ++i) out += "<e>";
        for (int i = 0; i < depth; ++i) out += "</e>";
        return out;
    };
    std::string error;
    EXPECT_TRUE(Model::parse(nested(Model::maxDepth), &error)) << error;
    // 65 levels are one too many; the limit itself, 64, is still accepted above.
    EXPECT_FALSE(Model::parse(nested(Model::maxDepth + 1), &error));
    EXPECT_EQ(error, "elements nested deeper than 64 levels");
    // Depth far past the limit has to come back as an ordinary refusal too.
    EXPECT_FALSE(Model::parse("<a>" + nested(200000) + "</a><!-- -->", &error));
    // Each branch is 1 + 63 = 64 levels deep, but there are 127 elements in all. A counter that
    // didn't go down at closing tags would refuse this text.
    EXPECT_TRUE(
        Model::parse("<a>" + nested(Model::maxDepth - 1) + nested(Model::maxDepth - 1) + "</a>", &error))
        << "siblings do not add up";
}

TEST_F(ModelTest, PackTextsStandInForTheEnglishOnesByName) {
    useContent(R"(<App><Language>Hindi</Language>
        <Texts>
          <Text name="ExitTitle">चेतावनी!</Text>
          <Text name="Empty"></Text>
          <Text>नाम नहीं</Text>
        </Texts>
        <Texts><Text name="Later">बाद में</Text></Texts>
      </App>)");
    const std::pair<const char*, const char*> cases[] = {
        {"ExitTitle", "चेतावनी!"}, {"Later", "बाद में"},  // a second Texts element counts too
        {"Empty", "english"},                          // an empty text is no text
        {"exittitle", "english"},                      // names are case-sensitive
        {"Missing", "english"},   {"", "english"},     // the unnamed entry is never found
    };
    for (const auto& [name, want] : cases) EXPECT_EQ(Model::uiText(name, "english"), want) << name;

    auto field = std::make_shared<rt::TextField>();
    // A face other than "Devanagari" to begin with, so that the checks can tell a kept font from a
    // changed one.
    field->setFont("CeesHand");
    Model::showUiText(*field, "Missing", "WARNING!");
    EXPECT_EQ(field->font(), "CeesHand") << "an English text keeps the field's face";
    // A text found in the pack changes the face as well as the words, as the pack's script needs a
    // font that has its letters.
    Model::showUiText(*field, "ExitTitle", "WARNING!");
    EXPECT_EQ(field->text(), "चेतावनी!");
    EXPECT_EQ(field->font(), "Devanagari");

    // Leaves no content at all, a different case from content that lacks the name.
    Model::setContent(nullptr);
    EXPECT_EQ(Model::uiText("ExitTitle", "WARNING!"), "WARNING!") << "no content: the English text";
}

TEST_F(ModelTest, NumbersInThePacksDigits) {
    // Each call replaces the whole content, so digits from the call before can't linger.
    const auto withDigits = [](const std::string& digits) {
        useContent("<App><Texts><Text name=\"Digits\">" + digits + "</Text></Texts></App>");
    };
    // A character's position in this text is its value: 5 gives the sixth character and 0 the
    // first, so 50 becomes "५०". The minus sign is kept.
    withDigits("०१२३४५६७८९");
    EXPECT_EQ(Model::digits(50), "५०");
    EXPECT_EQ(Model::digits(-7), "-७");
    EXPECT_EQ(Model::asciiDigits("४२"), "42");
    EXPECT_EQ(Model::asciiDigits(" 4२ x"), " 42 x") << "either set, anything else kept";
    // Nine, eleven and no characters. Without a usable set asciiDigits leaves Devanagari digits as
    // they are, so the two functions stay consistent.
    for (const char* wrong : {"०१२३४५६७८", "०१२३४५६७८९०", ""}) {  // not ten: the ASCII digits
        withDigits(wrong);
        EXPECT_EQ(Model::digits(50), "50") << wrong;
        EXPECT_EQ(Model::asciiDigits("४२"), "४२") << wrong;
    }
}

TEST(ModelNumbers, NumberReadsContentTexts) {
    struct Case {
        const char* text;
        double value;  // NaN: not a number
    };
    // Marks the rows that expect no number. NaN is not equal to itself, so these rows are tested
    // with isnan and the others with EXPECT_EQ.
    const double nan = std::nan("");
    // Blank text counts as 0, but leftovers after a number make the whole text NaN. Hexadecimal
    // takes either case of x, needs digits after it and allows no sign. Infinity is accepted in
    // its full spelling, while "inf" is not.
    const Case cases[] = {
        {"", 0},       {"  ", 0},      {"255", 255},
        {" 42 ", 42},  {"2.7", 2.7},   {"-3.5", -3.5},
        {"+8", 8},     {".5", 0.5},    {"1e3", 1000},
        {"0xff", 255}, {"0XFF", 255},  {"0xe51b86", 15014790},
        {"0x", nan},   {"0xfg", nan},  {"abc", nan},
        {"12px", nan}, {"inf", nan},   {"nan", nan},
        {"1 2", nan},  {"-0x10", nan}, {"Infinity", INFINITY},
    };
    for (const Case& c : cases) {
        const double got = Model::number(c.text);
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(got)) << '"' << c.text << "\" gave " << got;
        } else {
            EXPECT_EQ(got, c.value) << '"' << c.text << '"';
        }
    }
    EXPECT_EQ(Model::integer("60.9"), 60);
    // Fractions are cut towards zero: rounding down would give -3. Text that is no number, or a
    // number too large for a double such as 1e400, gives 0.
    EXPECT_EQ(Model::integer("-2.7"), -2);
    EXPECT_EQ(Model::integer("abc"), 0);
    EXPECT_EQ(Model::integer("1e400"), 0);
}

TEST(ModelNumbers, NumberTextIsTheShortestRoundTrip) {
    struct Case {
        double value;
        const char* text;
    };
    // Large numbers are written out below 1e21 and small ones down to 0.000001; beyond that an
    // exponent is used, with a sign for large values and without padding, as in 1e-7. Negative
    // zero loses its sign.
    const Case cases[] = {
        {2, "2"},
        {-0.0, "0"},
        {1280.0 / 720.0, "1.7777777777777777"},
        {800.0 / 480.0, "1.6666666666666667"},
        {4.0 / 3.0, "1.3333333333333333"},
        {0.1, "0.1"},
        {123456789012.0, "123456789012"},
        {1e21, "1e+21"},
        {1.5e300, "1.5e+300"},
        {0.000001, "0.000001"},
        {1e-7, "1e-7"},
        {-2.5e-8, "-2.5e-8"},
        {std::nan(""), "NaN"},
        {-INFINITY, "-Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(Model::numberText(c.value), c.text);
}

// The runtime is declared before the box and so is built first, and its options come from a static
// function because no member exists yet at that point. The box measures 100 x 50, and its start at
// (7, 9) is a place none of the known keys would give.
class ModelAlignTest : public ::testing::Test {
  protected:
    ModelAlignTest() : runtime(options()) {
        box->fillRect({0, 0, 100, 50}, 0xff0000);
        box->setX(7);
        box->setY(9);
    }
    static TestRuntime::Options options() {
        TestRuntime::Options o;
        o.stageWidth = 600;
        o.stageHeight = 1000;
        return o;
    }
    TestRuntime runtime;
    std::shared_ptr<rt::Shape> box = std::make_shared<rt::Shape>();
};

TEST_F(ModelAlignTest, KeysPlaceOnTheStage) {
    struct Case {
        const char* horizontal;
        const char* vertical;
        double dx, dy;
        double x, y;
    };
    // On the 600 x 1000 stage, center gives (600 - 100) / 2 = 250 and middle (1000 - 50) / 2 =
    // 475. Right and bottom subtract the size and then add the offset: 600 - 100 - 5 = 495 and
    // 1000 - 50 - 6 = 944. For firstQ it is 600 / 3 - 50 = 150.
    const Case cases[] = {
        {"left", "top", 3, 4, 3, 4},
        {"center", "middle", 0, 0, 250, 475},
        {"right", "bottom", -5, -6, 495, 944},
        {"firstQ", "top", 0, 0, 150, 0},          // centred on a third, not a quarter
        {"thirdQ", "top", 10, 0, 360, 0},         // 600 * 2 / 3 - 50 + 10
        {"nowhere", "sideways", 100, 100, 7, 9},  // unknown keys leave x and y
        {"Left", "Top", 0, 0, 7, 9},              // keys are exact
    };
    for (const Case& c : cases) {
        // Put back for each row, because unknown keys leave the position alone and would otherwise
        // show that of the row before.
        box->setX(7);
        box->setY(9);
        Model::align(*box, c.horizontal, c.vertical, c.dx, c.dy);
        EXPECT_EQ(box->x(), c.x) << c.horizontal;
        EXPECT_EQ(box->y(), c.y) << c.vertical;
    }
}

TEST_F(ModelAlignTest, VerticalKeyDefaultsToBottom) {
    // The offsets default to 0 as well: 1000 - 50 = 950.
    Model::align(*box, "center");
    EXPECT_EQ(box->x(), 250);
    EXPECT_EQ(box->y(), 950);
}

TEST_F(ModelAlignTest, UsesTheLiveStageSize) {
    // Resized after construction, so sizes remembered from the start would give 500 and 950. With
    // the new ones it is 720 - 100 = 620 and 1280 - 50 = 1230.
    runtime.stage().resize(720, 1280);
    Model::align(*box, "right", "bottom");
    EXPECT_EQ(box->x(), 620);
    EXPECT_EQ(box->y(), 1230);
}

TEST_F(ModelAlignTest, TrackWritesOneDebugLine) {
    // Model::track puts "track: " before the text, the prefix by which the log line can be
    // recognised.
    Model::track("hello");
    EXPECT_TRUE(runtime.logged("track: hello"));
}

}  // namespace
