#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/text/KrutiDev.h"
#include "support/BingoRun.h"
#include "support/DriverRun.h"
#include "support/LettersRun.h"

// The shipped Hindi pack (packs/hi) through the driver: the letter grid, a conjunct's slide, a word
// whose reph and short i-sign only come out right when the text is shaped, the ride, bingo and
// popping.

namespace {

namespace fs = std::filesystem;

const std::string pack = std::string(ABCPLAY_SOURCE_DIR) + "/packs/hi";
// The pack's launch music plays for several seconds before the menu comes.
const std::string openGrid = "wait 10000\ntap menu_1\nwait 3000\n";

DriverRun runPack(const std::string& script) {
    return DriverRun::run({"--app-dir", pack, "--platform", "Android"}, script);
}

std::vector<letters::Node> children(const std::vector<letters::Node>& nodes, const std::string& name) {
    std::vector<letters::Node> out;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].name != name) continue;
        for (std::size_t j = i + 1; j < nodes.size() && nodes[j].depth > nodes[i].depth; ++j)
            out.push_back(nodes[j]);
        break;
    }
    return out;
}

// A screenshot read back as RGBA, with a count of the pixels in a box that pass a test.
struct Shot {
    explicit Shot(const std::string& file) {
        if (SDL_Surface* s = IMG_Load(file.c_str())) {
            surface = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
        }
    }
    ~Shot() { SDL_FreeSurface(surface); }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;

    template <class Test>
    int count(int x0, int y0, int x1, int y1, Test test) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(surface->h, y1); ++y) {
            const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
            for (int x = std::max(0, x0); x < std::min(surface->w, x1); ++x)
                if (test(row[4 * x], row[4 * x + 1], row[4 * x + 2])) ++n;
        }
        return n;
    }
    SDL_Surface* surface = nullptr;
};

// The tree prints a text with its quotes and backslashes escaped.
std::string unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        out += text[i] == '\\' && i + 1 < text.size() ? text[++i] : text[i];
    return out;
}

fs::path shotFile(const char* name) {
    return fs::temp_directory_path() / ("hindi-" + std::to_string(::getpid()) + "-" + name + ".png");
}

TEST(HindiPackScenario, GridShowsTheVarnamalaInSixColumnsWithConjunctsFromTheClip) {
    pugi::xml_document data;
    ASSERT_TRUE(data.load_file((pack + "/Assets/xml/data.xml").c_str()));
    std::vector<std::string> names;
    for (auto l : data.child("App").child("AlphabetDataRoot").children("Letter"))
        names.push_back(l.child("Name").text().get());

    auto run = runPack(openGrid + "tree gridContainer\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    auto nodes = letters::treeNodes(run);
    std::vector<letters::Node> boxes;
    for (const auto& n : nodes)
        if (n.name.rfind("grid_", 0) == 0) boxes.push_back(n);
    ASSERT_EQ(boxes.size(), names.size()) << run.text();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(boxes[i].name);
        EXPECT_DOUBLE_EQ(boxes[i].x - boxes[0].x, 100.0 * static_cast<double>(i % 6));
        EXPECT_DOUBLE_EQ(boxes[i].y - boxes[0].y, 80.0 * static_cast<double>(i / 6));
        auto inside = children(nodes, boxes[i].name);
        ASSERT_FALSE(inside.empty());
        std::string unicode = rt::krutiDevToUnicode(names[i]);
        bool conjunct = unicode == "क्ष" || unicode == "त्र" || unicode == "ज्ञ" || unicode == "श्र";
        if (conjunct) {
            // Drawn from Let1: the field keeps a blank, the clip's glyph shows the conjunct.
            EXPECT_EQ(inside[0].text, " ");
            auto glyph =
                std::find_if(inside.begin(), inside.end(), [](const auto& n) { return n.name == "glyph"; });
            ASSERT_NE(glyph, inside.end());
            EXPECT_EQ(glyph->text, unicode);
        } else {
            EXPECT_EQ(unescaped(inside[0].text), names[i]);
        }
    }
}

TEST(HindiPackScenario, ConjunctSlideShowsItsPictureAndTheShapedLetter) {
    fs::path file = shotFile("conjunct");
    // त्र, the second conjunct, is the 48th letter.
    auto run = runPack(openGrid + "tap grid_47\nwait 3000\ntree displayLetterBox\nscreenshot " +
                       file.string() + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    auto nodes = letters::treeNodes(run);
    auto box = letters::node(nodes, "displayLetterBox");
    auto glyph = letters::node(nodes, "glyph");
    ASSERT_TRUE(box && glyph) << run.text();
    EXPECT_EQ(glyph->text, "त्र");

    Shot shot(file.string());
    fs::remove(file);
    ASSERT_NE(shot.surface, nullptr) << IMG_GetError();
    // The letter's own picture fills the middle of the slide with its colour.
    auto coloured = [](int r, int g, int b) { return std::max({r, g, b}) - std::min({r, g, b}) > 120; };
    EXPECT_GT(shot.count(60, 225, 540, 545, coloured), 5000);
    // The conjunct in the corner box: dark ink on the box's red.
    auto ink = [](int r, int g, int b) { return r < 90 && g < 90 && b < 90; };
    int x = static_cast<int>(glyph->x), y = static_cast<int>(glyph->y);
    EXPECT_GT(
        shot.count(x - 2, y - 2, x + static_cast<int>(glyph->w) + 2, y + static_cast<int>(glyph->h) + 2, ink),
        20);
}

TEST(HindiPackScenario, WordWithRephAndShortISignIsShapedAboveTheHeadline) {
    fs::path file = shotFile("reph");
    // म is the 38th letter; its first word is मिर्च (chilli).
    auto run = runPack(openGrid + "tap grid_37\nwait 1500\nswipe up\nwait 4000\ntree word_0\nscreenshot " +
                       file.string() + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    auto nodes = letters::treeNodes(run);
    auto written = children(nodes, "writtenWord");
    auto meaning = children(nodes, "meaning");
    ASSERT_FALSE(written.empty() || meaning.empty()) << run.text();
    EXPECT_EQ(written[0].text, "fepZ");
    EXPECT_EQ(rt::krutiDevToUnicode(written[0].text), "मिर्च");
    EXPECT_EQ(meaning[0].text, "chilli");

    Shot shot(file.string());
    fs::remove(file);
    ASSERT_NE(shot.surface, nullptr) << IMG_GetError();
    const auto& w = written[0];
    int x0 = static_cast<int>(w.x), y0 = static_cast<int>(w.y);
    int x1 = x0 + static_cast<int>(w.w), y1 = y0 + static_cast<int>(w.h);
    auto yellow = [](int r, int g, int b) { return r > 200 && g > 150 && b < 120; };
    ASSERT_GT(shot.count(x0, y0, x1, y1, yellow), 100) << "no yellow word on the red box";
    // The headline is the row with the most ink; shaped, the i-sign's loop rises above it over the
    // left of the word and the reph over the right. Unshaped, nothing stands above the headline.
    int headline = y0, most = 0, top = y1;
    for (int y = y0; y < y1; ++y) {
        int n = shot.count(x0, y, x1, y + 1, yellow);
        if (n > 0) top = std::min(top, y);
        if (n > most) most = n, headline = y;
    }
    ASSERT_LT(top, headline - 3);
    int third = (x1 - x0) / 3;
    EXPECT_GT(shot.count(x0, top, x0 + third, headline - 2, yellow), 5) << "no i-sign above the headline";
    EXPECT_GT(shot.count(x1 - third, top, x1, headline - 2, yellow), 5) << "no reph above the headline";
}

// The ride over the pack's sets: the stored counter picks the set (modulo the ten sets). Set 10 holds
// ह and the four conjuncts, whose slot labels come from the clip; set 4 holds ङ, which no word
// begins with, so only its letter flies out. Every sound and picture the ride names is found.
TEST(HindiPackScenario, RideSetsLabelConjunctsFromTheClipAndKeepPicturelessLettersAlone) {
    struct Case {
        int counter;
        std::vector<std::string> labels;    // legacy text of each slot, " " where the clip draws it
        std::vector<std::string> glyphs;    // the clip's conjuncts, in slot order
        std::vector<std::size_t> pictures;  // word pictures per slot
    };
    const Case cases[] = {
        {9, {"g", " ", " ", " ", " "}, {"क्ष", "त्र", "ज्ञ", "श्र"}, {3, 0, 2, 0, 1}},
        {3, {"x", "?k", "³", "p", "N"}, {}, {3, 3, 0, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        fs::path data = fs::temp_directory_path() / ("hindi-ride-" + std::to_string(::getpid()));
        fs::create_directories(data);
        std::ofstream(data / "flash.json")
            << "{\"letterId\": " << c.counter << ", \"completedLetter\": 0, \"feedbacked\": false}";
        auto run = DriverRun::run({"--app-dir", pack, "--data-dir", data.string(), "--seed", "7"},
                                  "wait 10000\ntap menu_4\nwait 14000\ntap playBtn\nwait 16000\ntree\n");
        fs::remove_all(data);
        ASSERT_EQ(run.exitCode, 0) << run.text();
        EXPECT_FALSE(run.has("sound error")) << run.text();
        EXPECT_EQ(run.matching("log track:").size(), 1u) << "only the start-up line\n" << run.text();

        auto nodes = letters::treeNodes(run);
        std::vector<std::string> labels, glyphs;
        for (int slot = 0; slot < 5; ++slot) {
            // A slot's label is the text standing on its hit box.
            auto box = letters::node(nodes, "hitBox_" + std::to_string(slot));
            ASSERT_TRUE(box) << slot;
            auto on = [&](const letters::Node& n) {
                return n.className == "TextField" && n.x >= box->x && n.x < box->x + box->w &&
                       n.y >= box->y && n.y < box->y + box->h;
            };
            auto field = std::find_if(nodes.begin(), nodes.end(),
                                      [&](const auto& n) { return on(n) && n.name != "glyph"; });
            ASSERT_NE(field, nodes.end()) << slot;
            labels.push_back(unescaped(field->text));
            for (const auto& n : nodes)
                if (on(n) && n.name == "glyph") glyphs.push_back(n.text);
            std::size_t pictures = 0;
            for (const auto& n : nodes)
                if (n.name.rfind("word_" + std::to_string(slot) + "_", 0) == 0 &&
                    n.name != "word_" + std::to_string(slot) + "_0")
                    ++pictures;
            EXPECT_EQ(pictures, c.pictures[slot]) << slot;
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(glyphs, c.glyphs);
    }
}

// The pack links its question mark to the English pack's, which it ships with: the first question
// shows it in the centre with its replay speaker.
TEST(HindiPackScenario, BingoShowsTheSharedQuestionMarkAndItsSpeaker) {
    auto run = DriverRun::run({"--app-dir", pack, "--seed", "3"}, std::string(bingo::startGame) + "tree\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    EXPECT_FALSE(run.has("log track: Image not found")) << run.text();
    EXPECT_FALSE(run.has("log picture refused")) << run.text();
    auto nodes = letters::treeNodes(run);
    auto centre = children(nodes, "bingoCenterIcon");
    auto bitmap = std::find_if(centre.begin(), centre.end(), [](const letters::Node& n) {
        return n.className == "Bitmap" && n.visible && n.w > 100;
    });
    EXPECT_NE(bitmap, centre.end()) << "no question mark in the centre";
    auto speaker = letters::node(nodes, "centerVolIcon");
    ASSERT_TRUE(speaker);
    EXPECT_TRUE(speaker->visible);
}

// Bingo over the pack: question 5 is the mixed form, and with Hindi content each box's explanation
// says its letter, the link "की आवाज़ है" and its letter again, and all of it is played.
TEST(HindiPackScenario, MixedBingoExplanationSaysEachBoxsLetterAgain) {
    const std::vector<std::string> options = {"--app-dir", pack, "--seed", "12"};
    auto run = DriverRun::run(options, bingo::play(bingo::answers(options, 5), "ccccl") + "wait 20000\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    EXPECT_FALSE(run.has("sound error")) << run.text();
    auto loop = run.first("log loop all=");
    ASSERT_TRUE(loop) << run.text();
    std::string list = loop->substr(loop->find("loop all=true ") + std::string("loop all=true ").size());
    std::vector<std::string> entries;
    std::stringstream in(list);
    for (std::string e; std::getline(in, e, ',');) entries.push_back(e);
    ASSERT_EQ(entries.size(), 12u) << *loop;
    for (std::size_t box = 0; box < 4; ++box) {
        SCOPED_TRACE(box);
        EXPECT_EQ(entries[3 * box].rfind("Letters/", 0), 0u);
        EXPECT_EQ(entries[3 * box + 1], "BingoSounds/SoundsAs.mp3");
        EXPECT_EQ(entries[3 * box + 2], entries[3 * box]);
    }
    auto said = bingo::playedUnder(run, "", static_cast<std::size_t>(run.indexOf("log loop all=")));
    std::vector<std::string> explained;
    for (const auto& p : said)
        if (p.rfind("Letters/", 0) == 0 || p == "BingoSounds/SoundsAs.mp3") explained.push_back(p);
    ASSERT_GE(explained.size(), entries.size());
    EXPECT_EQ(std::vector<std::string>(explained.begin(), explained.begin() + 12), entries);
}

// Hindi puts the letter first: "क के बाद कौन सा अक्षर आता है?" asks with the previous letter's name
// before the fixed recording, and the lost question is explained as "क के बाद ख आता है".
TEST(HindiPackScenario, BingoAsksAndExplainsTheNextLetterInHindiWordOrder) {
    const std::vector<std::string> options = {"--app-dir", pack, "--seed", "12"};
    const auto answers = bingo::answers(options, 4);
    // The fourth question is heard out before it is lost.
    const std::string wrong = "tap bingoBox_" + std::to_string(bingo::wrongBox(answers[3])) + "\n";
    auto run = DriverRun::run(options, bingo::play(answers, "ccc") + "wait 8000\n" + wrong + "wait " +
                                           bingo::afterWrong + wrong + "wait 14000\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    EXPECT_FALSE(run.has("sound error")) << run.text();
    std::vector<std::string> said;
    for (const auto& p : bingo::playedUnder(run, ""))
        if (p.rfind("Letters/", 0) == 0 || p.rfind("BingoSounds/", 0) == 0) said.push_back(p);
    auto asked = std::find(said.begin(), said.end(), "BingoSounds/WhichLetterAfter.mp3");
    ASSERT_NE(asked, said.end()) << run.text();
    ASSERT_NE(asked, said.begin());
    const std::string prev = *(asked - 1);
    EXPECT_EQ(prev.rfind("Letters/", 0), 0u) << prev;
    auto after = std::find(asked, said.end(), "BingoSounds/After.mp3");
    ASSERT_NE(after, said.end()) << "no explanation";
    ASSERT_LT(after + 2, said.end());
    EXPECT_EQ(*(after - 1), prev);
    EXPECT_EQ((after + 1)->rfind("Letters/", 0), 0u);
    EXPECT_NE(*(after + 1), prev);
    EXPECT_EQ(*(after + 2), "BingoSounds/Comes.mp3");
}

// Popping over the pack: a gun whose letter is a conjunct shows it from the clip in the small
// style (the clip as tall as the small text size, 20); every other gun shows a game letter's
// Description as text. Seeds are tried until a conjunct comes up on a gun.
TEST(HindiPackScenario, GunWithAConjunctShowsItFromTheClipInTheSmallStyle) {
    pugi::xml_document data;
    ASSERT_TRUE(data.load_file((pack + "/Assets/xml/data.xml").c_str()));
    std::vector<std::string> descriptions;
    for (auto l : data.child("App").child("AlphabetDataRoot").children("Letter"))
        if (std::string(l.attribute("EligibleForGame").value()) == "1")
            descriptions.push_back(l.child("Description").text().get());
    const std::vector<std::string> conjuncts = {"क्ष", "त्र", "ज्ञ", "श्र"};

    int special = 0;
    for (int seed = 1; seed <= 20 && special == 0; ++seed) {
        SCOPED_TRACE(seed);
        auto run = DriverRun::run({"--app-dir", pack, "--seed", std::to_string(seed)},
                                  "wait 4000\ntap menu_3\nwait 500\ntap playIcon\nwait 100\ntree\n");
        ASSERT_EQ(run.exitCode, 0) << run.text();
        auto nodes = letters::treeNodes(run);
        int guns = 0;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].name != "txtBox") continue;
            ++guns;
            std::vector<letters::Node> inside;
            for (std::size_t j = i + 1; j < nodes.size() && nodes[j].depth > nodes[i].depth; ++j)
                inside.push_back(nodes[j]);
            auto clip = std::find_if(inside.begin(), inside.end(),
                                     [](const auto& n) { return n.className == "Let1"; });
            ASSERT_FALSE(inside.empty());
            if (clip != inside.end()) {
                auto glyph = std::find_if(inside.begin(), inside.end(),
                                          [](const auto& n) { return n.name == "glyph"; });
                ASSERT_NE(glyph, inside.end());
                EXPECT_NE(std::find(conjuncts.begin(), conjuncts.end(), glyph->text), conjuncts.end())
                    << glyph->text;
                EXPECT_DOUBLE_EQ(clip->h, 20);
                EXPECT_EQ(inside[0].text, " ");
                ++special;
            } else {
                EXPECT_NE(std::find(descriptions.begin(), descriptions.end(), unescaped(inside[0].text)),
                          descriptions.end())
                    << inside[0].text;
            }
        }
        EXPECT_EQ(guns, 4) << run.text();
    }
    EXPECT_GT(special, 0) << "no conjunct came up on a gun in 20 games";
}

TEST(HindiPackScenario, CountdownScoreAndExitDialogAreHindi) {
    auto run =
        runPack("wait 10000\ntap menu_3\nwait 2000\ntap playIcon\nwait 4000\nkey back\nwait 500\ntree\n");
    ASSERT_EQ(run.exitCode, 0) << run.text();
    std::map<std::string, std::string> shown;  // the last text of each name
    for (const auto& n : letters::treeNodes(run))
        if (!n.name.empty() && !n.text.empty()) shown[n.name] = unescaped(n.text);
    EXPECT_EQ(shown["timeTxt"], "५५ सेकंड");
    EXPECT_EQ(shown["scoreTxt"], "०");
    EXPECT_EQ(shown["titleTxt"], "चेतावनी!");
    EXPECT_EQ(shown["txt"], "क्या तुम खेल से बाहर जाना चाहते हो?");
}

}  // namespace
