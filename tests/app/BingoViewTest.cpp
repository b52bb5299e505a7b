/*
 * Plays the bingo screen on a headless runtime, over app folders written for the single test, and
 * compares sounds, pictures, positions and log lines with what the content asks for. BingoScreen
 * drives it: it shows the view, taps at stage positions and advances the runtime frame by frame
 * until a log line or a state of the view turns up. A test normally constructs it, calls start()
 * to reach the first question, then uses answer() or play(). Draws depend on the seed, so the
 * tests ask the view's script for the right box instead of assuming one. The recorded lines build
 * up until they are cleared, so a test clears them just before the action whose sounds it wants to
 * see alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "app/activities/bingo/BingoBox.h"
#include "app/activities/bingo/BingoGameOver.h"
#include "app/activities/bingo/BingoStartBtn.h"
#include "app/activities/bingo/BingoView.h"
#include "app/activities/bingo/Monsters.h"
#include "app/activities/bingo/Stars.h"
#include "app/library/AlertNoBtn.h"
#include "app/library/AlertYesBtn.h"
#include "app/library/AppLogo.h"
#include "app/library/CheckMarker.h"
#include "app/library/CloseBtn.h"
#include "app/library/VolumeBtn.h"
#include "app/library/VolumeToggleButton.h"
#include "app/media/SoundPlayer.h"
#include "app/model/Model.h"
#include "app/utils/Device.h"
#include "app/view/AlertView.h"
#include "app/view/icons/ObjectBox.h"
#include "runtime/display/Drawing.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"
#include "support/AppContext.h"
#include "support/BingoAppDir.h"
#include "support/ScreenHarness.h"
#include "support/TestRuntime.h"

namespace {

using Question = BingoAppDir::Question;

// Searches depth first: a child is compared before its own children are entered, so the first
// match in that order wins. An object that is no container, or a tree without the name, gives
// null.
std::shared_ptr<rt::DisplayObject> findNamed(const rt::DisplayObject* in, const std::string& name) {
    auto container = dynamic_cast<const rt::Container*>(in);
    if (!container) return nullptr;
    for (const auto& child : container->children()) {
        if (child->name() == name) return child;
        if (auto found = findNamed(child.get(), name)) return found;
    }
    return nullptr;
}

// The bingo screen on the headless runtime over a fixture app folder.
class BingoScreen {
  public:
    // The defaults make a playable game of six letters and one question. An empty `bingo` means
    // that the app folder has no bingo file, which differs from a file without questions.
    struct Setup {
        int letters = 6;
        std::string language = "English";
        std::optional<std::string> bingo = BingoAppDir::bingo({Question{}});
        std::uint64_t seed = 1;
    };

  private:
    // Declared before `screen_`, whose construction reads the folder's path and content file; the
    // reverse order of destruction keeps the folder until the screen is gone.
    BingoAppDir app_;
    ScreenHarness<BingoView> screen_;

  public:
    explicit BingoScreen(const Setup& setup)
        : app_(BingoAppDir::content(setup.letters, setup.language), setup.bingo),
          screen_(options(app_, setup.seed), content(app_), "bingoView",
                  {BingoView::HOME_CLICK, BingoView::START_CLICK, BingoView::RELEARN}) {
        // 100 ms is enough to bring the screen up but leaves it inside the intro, so tests can
        // still watch the intro end or interrupt it.
        screen_.show();
        runtime_.advance(100);
    }

    TestRuntime& rt() { return runtime_; }
    BingoAppDir& app() { return app_; }

    std::shared_ptr<rt::DisplayObject> find(const std::string& name) { return findNamed(view.get(), name); }
    // Taps the middle of the object's bounds measured on the stage, which takes in the position
    // and scale of the containers around it.
    void tap(const rt::DisplayObject& object) {
        rt::Rect b = object.getBounds(&runtime_.stage());
        runtime_.tap(b.x + b.w / 2, b.y + b.h / 2);
    }
    void tap(const std::string& name) {
        auto object = find(name);
        // A fatal failure leaves only this helper, not the test that called it.
        ASSERT_TRUE(object) << name;
        tap(*object);
    }
    void tapBox(int k) { tap(*view->boxes[static_cast<std::size_t>(k)]); }
    // The box after the right one, wrapping round: with the answer in box 3 it gives (3 + 1) % 4 =
    // 0. It stays the same box for as long as the question does.
    int wrongBox() const { return (view->script().answerBox() + 1) % 4; }

    // Past the intro, the start tap and the question change: the first question is set up.
    void start() {
        // Cleared before the tap, so that the recorded sounds begin with those of the game and not
        // with the intro's.
        runtime_.clearLines();
        tap("startBtn");
        // The first question is drawn 1000 ms after the tap; 1100 ms gets past that while the
        // spoken question has only just begun.
        runtime_.advance(1100);
    }
    // Advances until `line` is logged (at most `ms`); true when it was.
    bool until(const std::string& line, double ms = 20000) {
        // The log is looked at before time moves, so a line already there costs no frame. A prefix
        // of a line is enough, which lets callers wait for lines whose tail depends on the draw.
        for (double t = 0; t < ms; t += rt::Runtime::frameMs) {
            if (runtime_.logged(line) || logStarts(line)) return true;
            runtime_.advance(rt::Runtime::frameMs);
        }
        return logStarts(line);
    }
    bool logStarts(const std::string& prefix) const {
        for (const auto& l : runtime_.logLines())
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
    std::string logStartingWith(const std::string& prefix) const {
        for (const auto& l : runtime_.logLines())
            if (l.rfind(prefix, 0) == 0) return l;
        return "";
    }
    // Answers the current question by `how` ('c' right, 'w' wrong then right, 'l' lost) and waits
    // for the next question or the game over.
    void answer(char how) {
        // `currentQues` counts from 0 and the log from 1, so the question after the current one is
        // logged as currentQues + 2: during the first question that is 0 + 2 = 2. It is taken
        // before the tap, since the index moves on with the game.
        const int next = view->currentQues + 2;
        if (how == 'c') {
            tapBox(view->script().answerBox());
        } else {
            const int wrong = wrongBox();
            tapBox(wrong);
            // While `isBoxSelected` is set a tap is ignored, so the second tap has to wait until
            // the feedback on the first is over.
            ASSERT_TRUE(untilUnlocked());
            tapBox(how == 'w' ? view->script().answerBox() : wrong);
        }
        const std::string nextQuestion = "bingo question " + std::to_string(next) + ":";
        // After the last question no further question line comes, so the game-over screen ends the
        // wait as well. The limit of 30000 ms keeps a stalled game from looping forever; the
        // caller's own checks then show the failure.
        for (double t = 0; t < 30000 && !logStarts(nextQuestion) && !view->gameOverScreen;
             t += rt::Runtime::frameMs)
            runtime_.advance(rt::Runtime::frameMs);
    }
    // Returns false when the limit passes with the boxes still locked, so callers can assert on
    // it.
    bool untilUnlocked(double ms = 10000) {
        for (double t = 0; t < ms && view->isBoxSelected; t += rt::Runtime::frameMs)
            runtime_.advance(rt::Runtime::frameMs);
        return !view->isBoxSelected;
    }
    void play(const std::string& plan) {
        for (char how : plan) {
            if (view->gameOverScreen) return;
            answer(how);
            // A question may be logged before its boxes take taps, so the lock is waited for too;
            // otherwise the next answer could be lost. A plan longer than the game is cut off at
            // the game-over screen.
            for (double t = 0; t < 20000 && !view->gameOverScreen && view->isBoxSelected;
                 t += rt::Runtime::frameMs)
                runtime_.advance(rt::Runtime::frameMs);
        }
    }

    // Sound files started since the last clearLines(), below the sound folder.
    std::vector<std::string> played() const { return runtime_.soundsStarted(); }
    std::vector<std::string> playedUnder(const std::string& folder) const {
        auto all = played();
        std::vector<std::string> out;
        std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                     [&](const std::string& s) { return s.rfind(folder, 0) == 0; });
        return out;
    }

    // The letter (from 0) that box k shows as a glyph drawing, or -1.
    int glyphOf(int k) const {
        // Glyph files are numbered from 1 and letters from 0, so "Assets/Images/BingoImages/7.svg"
        // gives 6: stoi reads the 7 and stops at the dot. Another kind of picture, such as a
        // word's, lies outside the folder and gives -1.
        const std::string& img = view->boxes[static_cast<std::size_t>(k)]->img;
        const std::string folder = "Assets/Images/BingoImages/";
        if (img.rfind(folder, 0) != 0) return -1;
        return std::stoi(img.substr(folder.size())) - 1;
    }
    // The word (1 or 2) whose picture `box` shows, or 0.
    static int wordShown(const ObjectBox& box) {
        // The fixture's words are told apart by file name alone, so this works only while a
        // letter's first word is pictured by apple.png and its second by ant.png.
        if (box.img.find("WordImages/apple.png") != std::string::npos) return 1;
        if (box.img.find("WordImages/ant.png") != std::string::npos) return 2;
        return 0;
    }
    // The box whose marker shows, or -1.
    int markedBox() const {
        for (int k = 0; k < 4; ++k) {
            // A box may have no marker, hence the null test. If several markers showed, the lowest
            // box would be reported.
            const auto& m = view->boxes[static_cast<std::size_t>(k)]->marker;
            if (m && m->visible()) return k;
        }
        return -1;
    }

    // References into the harness, so tests read its current view and events rather than copies.
    std::shared_ptr<BingoView>& view = screen_.view;
    std::vector<std::string>& dispatched = screen_.dispatched;

  private:
    static TestRuntime::Options options(const BingoAppDir& app, std::uint64_t seed) {
        TestRuntime::Options o;
        o.appDir = app.path();
        o.seed = seed;
        return o;
    }
    static std::string content(const BingoAppDir& app) {
        std::ifstream in(app.contentPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Has to stand after `screen_`, because it is bound to that member's runtime and members are
    // initialised in the order of declaration.
    TestRuntime& runtime_ = screen_.runtime();
};

std::string name(int letter) {
    return "Letters/" + BingoAppDir::letter(letter) + "_name.mp3";
}

// Empty text gives an empty list, and an empty entry between two commas is kept, so a missing
// sound in a logged list shows up as a difference.
std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    std::string entry;
    while (std::getline(in, entry, ',')) out.push_back(entry);
    return out;
}

// The context is a member of the fixture, so it is there before a test builds its screens and is
// torn down after they are gone.
class BingoViewTest : public ::testing::Test {
  protected:
    AppContext context_;
};

// ---- template expansion --------------------------------------------------------------------------

TEST_F(BingoViewTest, GetAudioTakesTheFirstRuleThatMatches) {
    Question q;
    q.optionDisplay = "#Word.ImageUrl#";  // the boxes show the words they speak
    BingoScreen s({.bingo = BingoAppDir::bingo({q})});
    s.start();
    ASSERT_TRUE(s.view->correctBox);
    const std::string L = BingoAppDir::letter(s.view->script().answerLetter());
    // The word is drawn at random, so it is read back from the picture on the right box and then
    // used to build the expected file names.
    const int word = BingoScreen::wordShown(*s.view->correctBox);
    ASSERT_GT(word, 0);
    const std::string W = "Words/" + L + std::to_string(word);
    const std::pair<std::string, std::string> cases[] = {
        {"Sounds/Clap.MP3", "Sounds/Clap.MP3"},  // a sound path in any letter case
        {"x.mp3.wav", "x.mp3.wav"},              // ".mp3" anywhere after the first character
        {".mp3", "Letters/" + L + "_name.mp3"},  // not after the first character
        {"#Letter.Audios.AudioLetter#", "Letters/" + L + "_name.mp3"},
        {"#Letter.Audios.AudioLetterSound#", "Letters/" + L + "_sound.mp3"},
        {"#Letter.Audios.LetterDetailSound#", "Letters/" + L + "_detail.mp3"},
        {"#Letter.Audios.AudioPrevLetter#", "Prev/" + L + ".mp3"},
        {"#Letter.Audios.AudioNextLetter#", "Next/" + L + ".mp3"},
        {"#Word.Audios.AudioWord#", W + ".mp3"},
        {"#Word.Audios.AudioWordDetail#", W + "_detail.mp3"},
        {"#Letter.Name#", "Letters/" + L + "_name.mp3"},  // unknown placeholders speak the name
        {"#letter.audios.audioletter#", "Letters/" + L + "_name.mp3"},
        {"Sounds/NoExtension", "Letters/" + L + "_name.mp3"},
        {"", "Letters/" + L + "_name.mp3"},
    };
    // The test for a sound path comes first and ignores letter case, while placeholders must match
    // exactly: "#letter.audios.audioletter#" is unknown and falls through to the letter's name, as
    // does an empty entry.
    for (const auto& [entry, expected] : cases) EXPECT_EQ(s.view->getAudio(entry), expected) << entry;
}

// When the centre shows a word, the question must speak that word, even if the right box has drawn
// the letter's other one. When the centre shows the letter, the word comes from the right box.
TEST_F(BingoViewTest, WordPlaceholdersSpeakTheWordThatTheQuestionShows) {
    struct Case {
        const char* display;
        const char* entry;
        bool centre;  // the word is the centre picture's, else the correct box's
        const char* suffix;
    };
    const Case cases[] = {
        {"#Word.ImageUrl#", "#Word.Audios.AudioWord#", true, ".mp3"},
        {"#Word.ImageUrl#", "#Word.Audios.AudioWordDetail#", true, "_detail.mp3"},
        {"#Letter.ImageUrl#", "#Word.Audios.AudioWordDetail#", false, "_detail.mp3"},
    };
    for (const auto& c : cases) {
        // Several seeds, so that the centre and the correct box pick different words at least once.
        std::set<bool> samePick;
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            Question q;
            q.display = c.display;
            q.audios = {c.entry};
            BingoScreen s({.bingo = BingoAppDir::bingo({q}), .seed = seed});
            s.start();
            const std::string L = BingoAppDir::letter(s.view->script().answerLetter());
            auto& shown = c.centre ? *s.view->bingoCenterIcon : *s.view->correctBox;
            const int word = BingoScreen::wordShown(shown);
            ASSERT_GT(word, 0) << c.display << " " << shown.img;
            const std::string expected = "Words/" + L + std::to_string(word) + c.suffix;
            EXPECT_EQ(s.view->getAudio(c.entry), expected) << c.display << " seed " << seed;
            // ... and the spoken question says it after the chime.
            EXPECT_EQ(s.played(), (std::vector<std::string>{"Page/QuestStartMusic.mp3"}))
                << "the list starts";
            // The chime is the first entry of the spoken question; half a second later it has
            // ended and the expected entry is the latest sound started.
            s.rt().advance(500);
            EXPECT_EQ(s.played().back(), expected);
            // `wordId` counts from 0 and wordShown() from 1, hence the + 1.
            samePick.insert(BingoScreen::wordShown(*s.view->bingoCenterIcon) ==
                            s.view->correctBox->wordId + 1);
        }
        if (c.centre) {
            // Two values in the set mean that the picks agreed under some seed and differed under
            // another. Without a differing one, speaking the wrong box's word would go unnoticed.
            EXPECT_EQ(samePick.size(), 2u) << "the seeds never told the two picks apart";
        }
    }
}

TEST_F(BingoViewTest, CentrePictureAndBoxPicturesFollowTheDisplays) {
    struct Case {
        const char* display;
        const char* optionDisplay;
        const char* centre;  // what the centre shows: a path, or "word"/"letter"
        bool boxWords;
    };
    // A question mark below some folder becomes the PNG in BingoImages whatever its extension. A
    // placeholder in the centre counts only when it is the whole text; with other text around it,
    // it is used as a path. The boxes show words when the option display contains the word
    // placeholder or the centre display contains the letter placeholder, and glyphs otherwise.
    const Case cases[] = {
        {"BingoImages/QuestionMark.svg", "#Letter.Name#", "Assets/Images/BingoImages/QuestionMark.png",
         false},
        {"Any/Folder/QuestionMark.gif", "#Letter.ImageUrl#", "Assets/Images/BingoImages/QuestionMark.png",
         false},
        {"QuestionMark.png", "#Letter.Name#", "Assets/Images/QuestionMark.png",
         false},  // at the start: as written
        {"#Letter.ImageUrl#", "#Letter.Name#", "letter", true},
        {"#Word.ImageUrl#", "#Letter.Name#", "word", false},
        {"#Word.ImageUrl#", "Tap #Word.ImageUrl# here", "word", true},
        {"Pics/#Letter.ImageUrl#", "#Letter.Name#", "Assets/Images/Pics/#Letter.ImageUrl#", true},
    };
    for (const auto& c : cases) {
        Question q;
        q.display = c.display;
        q.optionDisplay = c.optionDisplay;
        BingoScreen s({.bingo = BingoAppDir::bingo({q})});
        s.start();
        const std::string L = BingoAppDir::letter(s.view->script().answerLetter());
        std::string centre = c.centre;
        if (centre == "letter") centre = "Assets/Images/Letters/" + L + ".png";
        if (centre == "word") {
            // Either of the letter's two words may be drawn, so the test here is that a word is
            // shown at all; the path then comes from the icon itself.
            const int w = BingoScreen::wordShown(*s.view->bingoCenterIcon);
            EXPECT_GT(w, 0) << c.display;
            centre = s.view->bingoCenterIcon->img;
        }
        EXPECT_EQ(s.view->bingoCenterIcon->img, centre) << c.display;
        for (int k = 0; k < 4; ++k) {
            const auto& box = *s.view->boxes[static_cast<std::size_t>(k)];
            if (c.boxWords) {
                EXPECT_GT(BingoScreen::wordShown(box), 0) << c.display << " box " << k;
            } else {
                // Glyph files count from 1, so letter 0 in the order is drawn from 1.svg.
                EXPECT_EQ(box.img, "Assets/Images/BingoImages/" +
                                       std::to_string(s.view->script().order()[k] + 1) + ".svg")
                    << c.display;
            }
        }
    }
}

// ---- explanations --------------------------------------------------------------------------------

TEST_F(BingoViewTest, SecondWrongTapExplainsInTheFormTheTemplatesChoose) {
    // The number of option entries picks the form: three give the mixed form, whatever they are, a
    // lone word entry gives the word form, and the other lists here give the letter form. LoopAll
    // must be exactly "true" for the walk over the four boxes; "True" or no value explains the
    // right box alone. In Hindi the mixed form ends with the letter's name again instead of its
    // sound.
    enum Form { letterForm, wordForm, mixed, mixedHindi, correctBox };
    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::optional<std::string> loopAll;
        Form form;
        std::string language = "English";
    };
    const std::vector<Case> cases = {
        {"one letter entry", {"#Letter.Audios.AudioLetter#"}, "true", letterForm},
        {"no option entries", {}, "true", letterForm},
        {"two entries", {"#Letter.Audios.AudioLetter#", "Sounds/SoundsAs.mp3"}, "true", letterForm},
        {"the word entry alone", {"#Word.Audios.AudioWord#"}, "true", wordForm},
        {"three entries",
         {"#Letter.Audios.AudioLetter#", "Sounds/SoundsAs.mp3", "#Letter.Audios.AudioLetterSound#"},
         "true",
         mixed},
        {"three entries of anything", {"Other/a.mp3", "Sounds/SoundsAs.mp3", "Other/b.mp3"}, "true", mixed},
        {"three entries in Hindi",
         {"#Letter.Audios.AudioLetter#", "Sounds/SoundsAs.mp3", "#Letter.Audios.AudioLetterSound#"},
         "true",
         mixedHindi,
         "Hindi"},
        {"LoopAll True", {"#Letter.Audios.AudioLetter#"}, "True", correctBox},
        {"no LoopAll", {"#Letter.Audios.AudioLetter#"}, std::nullopt, correctBox},
    };
    for (const auto& c : cases) {
        Question q;
        q.optionDisplay = "#Word.ImageUrl#";  // word pictures tell which word a box holds
        q.options = c.options;
        q.loopAll = c.loopAll;
        q.answers = {"Sounds/ThisIs.mp3", "#Letter.Audios.AudioLetter#"};
        // The question is given twice, so that losing the first one is not yet the end of the
        // game.
        BingoScreen s({.language = c.language, .bingo = BingoAppDir::bingo({q, q})});
        s.start();
        const int wrong = s.wrongBox();
        s.tapBox(wrong);
        ASSERT_TRUE(s.untilUnlocked()) << c.what;
        // Drops the question and the first wrong tap's feedback, so the sounds checked below start
        // with the second tap.
        s.rt().clearLines();
        s.tapBox(wrong);
        ASSERT_TRUE(s.until("loop all=")) << c.what;

        std::vector<std::string> expected;
        // The expected list follows the boxes from 0 to 3, not the alphabet, and the loop is
        // skipped for the form that explains only the right box.
        for (int k = 0; k < 4 && c.form != correctBox; ++k) {
            const int letter = s.view->script().order()[static_cast<std::size_t>(k)];
            const std::string L = BingoAppDir::letter(letter);
            const auto& box = *s.view->boxes[static_cast<std::size_t>(k)];
            switch (c.form) {
                case letterForm:
                    expected.insert(expected.end(), {"Sounds/ThisIs.mp3", name(letter)});
                    break;
                case wordForm:
                    expected.insert(expected.end(),
                                    {"Sounds/ThisIs.mp3",
                                     "Words/" + L + std::to_string(BingoScreen::wordShown(box)) + ".mp3"});
                    break;
                case mixed:
                    expected.insert(expected.end(),
                                    {name(letter), "Sounds/SoundsAs.mp3", "Letters/" + L + "_sound.mp3"});
                    break;
                default:
                    expected.insert(expected.end(), {name(letter), "Sounds/SoundsAs.mp3", name(letter)});
                    break;
            }
        }
        if (c.form == correctBox) expected = {"Sounds/ThisIs.mp3", name(s.view->script().answerLetter())};
        if (c.form == correctBox) {
            EXPECT_EQ(s.view->correctBox->marker->currentFrame(), 3) << c.what;
            EXPECT_TRUE(s.view->correctBox->marker->visible()) << c.what;
        }
        const std::string line = s.logStartingWith("loop all=");
        // The search starts behind "loop all=" because that text has a blank of its own. Without a
        // LoopAll value the line reads "loop all= a,b", the blank is found at once and the value
        // compares as empty.
        const auto blank = line.find(' ', std::string("loop all=").size());
        EXPECT_EQ(line.substr(0, blank), "loop all=" + c.loopAll.value_or("")) << c.what;
        EXPECT_EQ(split(line.substr(blank + 1)), expected) << c.what;
        // Spoken on `snd` after "TappedIncorrect" and "LetMeExplain" on `snd2`.
        s.rt().advance(400 * 14);
        auto sounds = s.played();
        // Checked first, since the ranges built below would otherwise run past the end. More
        // sounds are allowed, because the game goes on after the explanation.
        ASSERT_GE(sounds.size(), 2 + expected.size()) << c.what;
        EXPECT_EQ(std::vector<std::string>(sounds.begin(), sounds.begin() + 2),
                  (std::vector<std::string>{"Page/TappedIncorrect.mp3", "Page/LetMeExplain.mp3"}));
        EXPECT_EQ(std::vector<std::string>(sounds.begin() + 2,
                                           sounds.begin() + 2 + static_cast<long>(expected.size())),
                  expected)
            << c.what;
    }
}

TEST_F(BingoViewTest, LoopedExplanationPointsAtTheBoxOfTheEntryBeingSpoken) {
    struct Case {
        std::vector<std::string> options;
        std::vector<int> boxes;  // the pointed box at the start of each entry
    };
    // With three entries a box the pointer moves on the first entry of the next box. With two it
    // moves on the second: counting from 0, entry 2 still finds box 0 marked and entry 3 finds box
    // 1.
    const Case cases[] = {
        {{"#Letter.Audios.AudioLetter#"}, {0, 0, 0, 1, 1, 2, 2, 3}},
        {{"#Letter.Audios.AudioLetter#", "Sounds/SoundsAs.mp3", "#Letter.Audios.AudioLetterSound#"},
         {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}},
    };
    for (const auto& c : cases) {
        Question q;
        q.options = c.options;
        BingoScreen s({.bingo = BingoAppDir::bingo({q, q})});
        s.start();
        const int wrong = s.wrongBox();
        s.tapBox(wrong);
        ASSERT_TRUE(s.untilUnlocked());
        s.tapBox(wrong);
        ASSERT_TRUE(s.until("loop all="));
        std::vector<int> pointed;
        // Lines up to here belong to the first entry, which is recorded separately; starting
        // behind them keeps it from being counted twice.
        std::size_t seen = s.rt().lines().size();
        // The first entry starts with the explanation itself.
        pointed.push_back(s.markedBox());
        // One frame at a time, so the marker is read in the same frame in which a sound starts and
        // before it can move again.
        for (int frame = 0; frame < 200 && pointed.size() < c.boxes.size(); ++frame) {
            s.rt().advance(rt::Runtime::frameMs);
            for (; seen < s.rt().lines().size(); ++seen) {
                if (s.rt().lines()[seen].find(" sound play ") != std::string::npos)
                    pointed.push_back(s.markedBox());
            }
        }
        EXPECT_EQ(pointed, c.boxes);
        EXPECT_EQ(s.view->boxes[3]->marker->currentFrame(), 3);
        // The last pointer stays until the next question change.
        s.rt().advance(300);
        EXPECT_EQ(s.markedBox(), 3);
    }
}

// ---- the draw ------------------------------------------------------------------------------------

TEST_F(BingoViewTest, EachQuestionDrawsTheNextFourLettersOfTheShuffleAfterRotatingIt) {
    struct Case {
        int letters;
    };
    // With ten letters question 1 shows places 4 to 7 of the shuffle and question 2 places 8, 9, 0
    // and 1. With four letters the turn by four changes nothing, so the same letters stay in the
    // same boxes.
    for (const Case c : {Case{10}, Case{4}}) {
        BingoScreen s(
            {.letters = c.letters, .bingo = BingoAppDir::bingo(std::vector<Question>(5, Question{}))});
        s.tap("startBtn");
        s.rt().settle();
        // The board is set up and the shuffle fresh; the first question comes 1000 ms later.
        const std::vector<int> shuffle = s.view->script().order();
        ASSERT_EQ(shuffle.size(), static_cast<std::size_t>(c.letters));
        EXPECT_EQ(std::set<int>(shuffle.begin(), shuffle.end()).size(), shuffle.size());
        EXPECT_TRUE(s.logStarts("bingo new game: letter order "));
        s.rt().advance(1100);
        for (int q = 1; q <= 5; ++q) {
            ASSERT_EQ(s.view->currentQues, q - 1);
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(s.glyphOf(k), shuffle[static_cast<std::size_t>((4 * q + k) % c.letters)])
                    << c.letters << " letters, question " << q << " box " << k;
            }
            EXPECT_EQ(s.view->script().answerLetter(),
                      shuffle[static_cast<std::size_t>((4 * q + s.view->script().answerBox()) % c.letters)]);
            s.answer('c');
        }
    }
}

TEST_F(BingoViewTest, NeighbourQuestionRedrawsUntilItsAnswerIsNeitherTheFirstNorTheLastLetter) {
    Question q;
    q.audios = {"Sounds/WhichLetterAfter.mp3", "#Letter.Audios.AudioPrevLetter#"};
    int redraws = 0;
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        // With only four letters both edge letters, 0 and 3, are among the boxes of every draw,
        // which makes refused draws likely enough to be seen in a few games.
        BingoScreen s({.letters = 4, .bingo = BingoAppDir::bingo(std::vector<Question>(4, q)), .seed = seed});
        s.start();
        for (int n = 0; n < 4; ++n) {
            EXPECT_NE(s.view->script().answerLetter(), 0) << seed;
            EXPECT_NE(s.view->script().answerLetter(), 3) << seed;
            s.answer('c');
        }
        for (const auto& line : s.rt().logLines()) {
            if (line.rfind("returning due to first or last ", 0) != 0) continue;
            ++redraws;
            // The order after the redraw is the last word of the line, joined by commas without
            // blanks, so it starts behind the last blank.
            const auto parts = split(line.substr(line.rfind(' ') + 1));
            // stoi stops at the blank after the number, so only the refused letter is read.
            const int drawn = std::stoi(line.substr(std::string("returning due to first or last ").size()));
            EXPECT_TRUE(drawn == 0 || drawn == 3) << line;
            EXPECT_EQ(parts.size(), 4u) << line;
        }
    }
    EXPECT_GT(redraws, 0) << "no draw of five games landed on an edge letter";
}

// ---- taps and feedback ---------------------------------------------------------------------------

TEST_F(BingoViewTest, FeedbackNumbersStarsMonstersAndTheResultFollowTheCounts) {
    struct Case {
        int questions;
        std::string plan;
        std::vector<int> correct, wrong;  // numbers of the feedback assets heard, in order
        std::vector<std::string> result;
        int stars, monsters;  // frames shown at the end, 0 hidden
    };
    const std::vector<Case> cases = {
        {5,
         "lllll",
         {},
         {1, 2, 3, 4, 5},
         {"Result/ResultScoreLow_1.mp3", "Result/ResultScoreLow_2.mp3"},
         0,
         5},
        {5,
         "wlcwc",
         {2, 3, 4, 5},
         {1, 1, 2},
         {"Result/ResultScoreMedium_1.mp3", "Result/ResultScoreMedium_2.mp3", "BingoSounds/N4.mp3",
          "Result/ResultScoreMedium_4.mp3", "Result/ResultScoreMedium_5.mp3",
          "Result/ResultScoreMedium_6.mp3"},
         4,
         1},
        {7,
         "ccccccc",
         {2, 3, 4, 5, 6, 7, 8},
         {},
         {"Result/ResultScoreHigh_1.mp3", "Result/ResultScoreHigh_2.mp3", "BingoSounds/N7.mp3",
          "Result/ResultScoreHigh_4.mp3", "Result/ResultScoreHigh_5.mp3"},
         7,
         0},
        // Sixteen questions: a game asks fifteen.
        {16,
         "cccccccccwcccccc",
         {2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8},
         {1},
         {"Result/ResultScoreVHigh_1.mp3", "Result/ResultScoreVHigh_2.mp3", "BingoSounds/N15.mp3",
          "Result/ResultScoreVHigh_4.mp3", "Result/ResultScoreVHigh_5.mp3"},
         15,
         0},
    };
    for (const auto& c : cases) {
        BingoScreen s(
            {.bingo = BingoAppDir::bingo(std::vector<Question>(static_cast<std::size_t>(c.questions)))});
        s.start();
        s.play(c.plan);
        ASSERT_TRUE(s.view->gameOverScreen) << c.plan;
        s.rt().advance(5000);
        std::vector<int> correct, wrong;
        for (const auto& p : s.played()) {
            // The digit follows the prefix, which is 22 characters long here and 20 for the wrong
            // selections. One character is enough because the numbers expected here stay below
            // ten.
            if (p.rfind("Page/CorrectSelection_", 0) == 0) correct.push_back(p[22] - '0');
            if (p.rfind("Page/WrongSelection_", 0) == 0) wrong.push_back(p[20] - '0');
        }
        EXPECT_EQ(correct, c.correct) << c.plan;
        EXPECT_EQ(wrong, c.wrong) << c.plan;
        auto sounds = s.played();
        auto first = std::find(sounds.begin(), sounds.end(), c.result.front());
        ASSERT_NE(first, sounds.end()) << c.plan;
        // Compared up to the very last sound, so anything played after the result list would fail
        // the test too.
        EXPECT_EQ(std::vector<std::string>(first, sounds.end()), c.result) << c.plan;
        // No question may follow the last one: with sixteen in the file, number 16 must not appear
        // in the log.
        EXPECT_FALSE(s.logStarts("bingo question " + std::to_string(std::min(c.questions, 15) + 1) + ":"));

        EXPECT_EQ(s.view->stars->visible(), c.stars > 0) << c.plan;
        EXPECT_EQ(s.view->monsters->visible(), c.monsters > 0) << c.plan;
        if (c.stars) {
            EXPECT_EQ(s.view->stars->currentFrame(), c.stars);
        }
        if (c.monsters) {
            EXPECT_EQ(s.view->monsters->currentFrame(), c.monsters);
        }
        // On the game-over card, centred; above it, since the card is opaque.
        EXPECT_DOUBLE_EQ(s.view->stars->y(), 300);
        EXPECT_DOUBLE_EQ(s.view->monsters->y(), 350);
        EXPECT_DOUBLE_EQ(s.view->stars->x(), (600 - s.view->stars->width()) / 2);
        EXPECT_DOUBLE_EQ(s.view->monsters->x(), (600 - s.view->monsters->width()) / 2);
        EXPECT_GT(s.view->getChildIndex(s.view->stars.get()),
                  s.view->getChildIndex(s.view->gameOverScreen.get()));
        EXPECT_GT(s.view->getChildIndex(s.view->monsters.get()),
                  s.view->getChildIndex(s.view->gameOverScreen.get()));
        // A question adds to exactly one of the two counts, however many taps it took, so they sum
        // to the questions asked.
        EXPECT_EQ(s.view->corrected + s.view->incorrected, std::min(c.questions, 15));

        // The card says what the voice says: the trophy and "WELL DONE!" only for the high tiers.
        const std::string tier = c.result.front().substr(7, c.result.front().find('_') - 7);
        const char* card = tier == "ResultScoreLow"      ? "BingoGameOver_panel_low.svg"
                           : tier == "ResultScoreMedium" ? "BingoGameOver_panel_medium.svg"
                                                         : "BingoGameOver_panel.svg";
        auto panel = std::dynamic_pointer_cast<rt::Drawing>(s.view->gameOverScreen->getChildAt(0));
        ASSERT_TRUE(panel && panel->document()) << c.plan;
        EXPECT_EQ(panel->document(),
                  rt::Drawing::fromLibrary(std::string("Assets/Library/") + card)->document())
            << c.plan << ": not " << card;
    }
}

TEST_F(BingoViewTest, TapsDuringFeedbackAndQuestionChangeAreIgnoredATapDuringTheQuestionCutsItShort) {
    BingoScreen s({.bingo = BingoAppDir::bingo(std::vector<Question>(3))});
    s.tap("startBtn");
    // The board is up, the first question not yet drawn: a tap does nothing.
    s.rt().clearLines();
    // The boxes are on the board but locked until the first draw, when no right answer exists to
    // compare a tap with.
    s.tapBox(0);
    EXPECT_TRUE(s.played().empty());
    EXPECT_EQ(s.markedBox(), -1);
    EXPECT_EQ(s.view->corrected + s.view->incorrected, 0);
    ASSERT_TRUE(s.until("bingo question 1:"));

    // During the spoken question: accepted, and the feedback replaces the question.
    s.rt().clearLines();
    s.tapBox(s.view->script().answerBox());
    EXPECT_EQ(s.played(), (std::vector<std::string>{"Page/TappedCorrect.mp3"}));
    EXPECT_TRUE(s.rt().hasEvent("sound stop"));
    // During the feedback and the question change: ignored.
    for (int k = 0; k < 4; ++k) s.tapBox(k);
    // These 1500 ms run from the feedback into the question change, so the second round of taps
    // meets the other locked phase.
    s.rt().advance(1500);
    for (int k = 0; k < 4; ++k) s.tapBox(k);
    EXPECT_EQ(s.view->corrected, 1);
    EXPECT_EQ(s.view->incorrected, 0);
    // The four taps on either side of the wait included the right box and wrong ones; a single tap
    // sound shows that only the first tap was taken.
    EXPECT_EQ(s.playedUnder("Page/Tapped").size(), 1u);
}

TEST_F(BingoViewTest, CentrePictureRepeatsTheQuestionOnItsOwnSequencerWithoutTheChime) {
    BingoScreen s({.bingo = BingoAppDir::bingo(std::vector<Question>(3))});
    s.start();
    // Lets the spoken question finish, so the sounds after the next tap can come only from the
    // centre picture.
    s.rt().advance(3000);
    // Two of the three questions are enough to see whether handlers pile up, and the game is not
    // over after the second answer.
    for (int question = 1; question <= 2; ++question) {
        s.rt().clearLines();
        s.tap(*s.view->bingoCenterIcon);
        const std::string L = BingoAppDir::letter(s.view->script().answerLetter());
        // Once per tap, however many questions gave the centre its sound.
        EXPECT_EQ(s.played(), (std::vector<std::string>{"Sounds/TapTheLetter.mp3"})) << question;
        s.rt().advance(500);
        EXPECT_EQ(s.played().back(), "Letters/" + L + "_name.mp3");
        // Only the earlier questions have been answered, rightly and once each, so during question
        // 2 the sum is 1.
        EXPECT_EQ(s.view->corrected + s.view->incorrected, question - 1) << "the centre is no answer";
        s.answer('c');
        s.rt().advance(3000);
    }
}

// ---- layout --------------------------------------------------------------------------------------

TEST_F(BingoViewTest, BoardLaysOutFourColouredBoxesWithTheCentrePictureOverTheGap) {
    BingoScreen s({});
    s.start();
    // Two boxes of 270 and three gaps of 20 fill the 600 of the stage's width. The upper row
    // starts at 1000 - 594 - 80 = 326 and the lower at 643, which leaves 20 between the rows.
    const double mxW = 270, mxH = 297;
    const rt::Point at[4] = {{20, 1000 - 2 * mxH - 80},
                             {mxW + 40, 1000 - 2 * mxH - 80},
                             {20, 1000 - mxH - 60},
                             {mxW + 40, 1000 - mxH - 60}};
    const rt::Color colours[4] = {0xf54caa, 0x85d00c, 0xad33b7, 0x000099};
    for (int k = 0; k < 4; ++k) {
        auto& box = s.view->boxes[static_cast<std::size_t>(k)];
        EXPECT_EQ(box->name(), "bingoBox_" + std::to_string(k + 1));
        EXPECT_DOUBLE_EQ(box->x(), at[k].x) << k;
        EXPECT_DOUBLE_EQ(box->y(), at[k].y) << k;
        auto bg = std::dynamic_pointer_cast<rt::Shape>(box->getChildAt(0));
        // Fatal, because the fill is read by index just below.
        ASSERT_TRUE(bg && bg->fills().size() == 1) << k;
        EXPECT_EQ(bg->fills()[0].color, colours[k]);
        const rt::Rect r = bg->fills()[0].rect;
        EXPECT_EQ((std::vector<double>{r.x, r.y, r.w, r.h}), (std::vector<double>{0, 0, mxW, mxH}));
        EXPECT_DOUBLE_EQ(box->marker->x(), (mxW - 120) / 2);
        EXPECT_DOUBLE_EQ(box->marker->y(), (mxH - 120) / 2);
        // The boxes lie directly above the close button and in their own order, so box k is k + 1
        // places over it.
        EXPECT_EQ(s.view->getChildIndex(box.get()), s.view->getChildIndex(s.view->closeBtn.get()) + 1 + k);
    }
    // The question mark at its own size (150 x 150), its lower edge in the middle of the gap; the
    // speaker icon beside it once 1001 ms have passed.
    auto& centre = *s.view->bingoCenterIcon;
    s.rt().advance(1200);
    EXPECT_DOUBLE_EQ(centre.x(), (600 - 150) / 2.0 - 35);
    // The lower row starts at 643 and the gap is 20 high, so its middle is 633; a picture 150 high
    // that ends there starts at 483.
    EXPECT_DOUBLE_EQ(centre.y(), 1000 - mxH - 60 - 10 - 150);
    EXPECT_DOUBLE_EQ(s.view->centerVolIcon->x(), 600 / 4.0 + 10);
    EXPECT_DOUBLE_EQ(s.view->centerVolIcon->y(), 600 / 8.0 - 10);
    EXPECT_TRUE(s.view->centerVolIcon->visible());
    EXPECT_FALSE(s.view->centerVolIcon->bg->visible());
    EXPECT_EQ(s.view->getChildIndex(s.view->monsters.get()), s.view->numChildren() - 1);
    // These are the places during play: stars under the logo, monsters near the bottom edge. At
    // the end of a game both move onto the card.
    EXPECT_DOUBLE_EQ(s.view->stars->y(), s.view->appLogo->height() + 20);
    EXPECT_DOUBLE_EQ(s.view->monsters->y(), 950);
}

// The letter to match (the letter pictures carry wide empty margins) is shown large, above the top
// row of boxes and below the stars, so that it reads as no box's answer; its speaker beside it.
TEST_F(BingoViewTest, TheLetterToMatchIsShownLargeAboveTheBoxes) {
    BingoAppDir::Question q;
    q.display = "#Letter.ImageUrl#";
    q.optionDisplay = "#Word.ImageUrl#";
    BingoScreen s({.bingo = BingoAppDir::bingo({q})});
    s.start();
    s.rt().advance(1200);
    auto& centre = *s.view->bingoCenterIcon;
    const rt::Rect shown = centre.getBounds(&s.rt().stage());
    // The upper edge of the top row, 326, from the box height of 297 and the margins.
    const double topRow = 1000 - 2 * 297 - 80;
    // The letter fills the middle three fifths of its picture's height.
    EXPECT_GE(shown.w, 300) << "the letter is drawn large";
    // The outer fifths of the picture are empty and may overlap other things, so only the part
    // from 0.2 to 0.8 of its height is held clear of the boxes and the stars.
    EXPECT_LE(shown.y + 0.8 * shown.h, topRow) << "clear of the boxes";
    EXPECT_GE(shown.y + 0.2 * shown.h, s.view->stars->y() + 34) << "below the stars";
    EXPECT_NEAR(shown.x + shown.w / 2, 300, 5) << "centred";
    const rt::Rect speaker = s.view->centerVolIcon->getBounds(&s.rt().stage());
    EXPECT_TRUE(s.view->centerVolIcon->visible());
    EXPECT_LE(speaker.y + speaker.h, topRow);
    EXPECT_GT(speaker.x, 300) << "beside the letter, to its right";
}

// ---- intro ---------------------------------------------------------------------------------------

TEST_F(BingoViewTest, IntroEndsInLoopMusicAndAPulsingStartUnlessHelpCameFirst) {
    {
        BingoScreen s({});
        // Only the header has started at this point, so the toggle has no music to switch and is
        // still disabled.
        EXPECT_EQ(s.played(), (std::vector<std::string>{"Page/BingoGameHeader.mp3"}));
        EXPECT_FALSE(s.view->volToggleBtn->enabled);
        EXPECT_FALSE(s.view->startBtn->isPlaying());
        s.rt().advance(1000);
        EXPECT_EQ(s.played().back(), "Page/LoopMusicBingoIntro.mp3");
        // Looks for a volume event that ends in " 0.3". The size test comes first because taking
        // the last four characters of a shorter line would wrap below zero.
        auto atVolume = [&] {
            const auto events = s.rt().events();
            return std::any_of(events.begin(), events.end(), [](const std::string& e) {
                return e.rfind("sound volume channel=", 0) == 0 && e.size() > 4 &&
                       e.substr(e.size() - 4) == " 0.3";
            });
        };
        EXPECT_TRUE(atVolume());
        EXPECT_TRUE(s.view->volToggleBtn->enabled);
        EXPECT_TRUE(s.view->startBtn->isPlaying());
        // The toggle stops the music, and the next click starts it again from its beginning.
        s.rt().clearLines();
        s.tap(*s.view->volToggleBtn);
        EXPECT_TRUE(s.rt().hasEvent("sound stop"));
        s.tap(*s.view->volToggleBtn);
        EXPECT_EQ(s.played(), (std::vector<std::string>{"Page/LoopMusicBingoIntro.mp3"}));
        EXPECT_TRUE(atVolume());
    }
    {
        BingoScreen s({});
        // Help is tapped while the intro is still speaking and takes its place, so the step that
        // would start the music, enable the toggle and set the button pulsing does not come.
        s.tap("helpBtn");
        EXPECT_EQ(s.played().back(), "Page/BingoGameInstructions.mp3");
        s.rt().advance(3000);
        EXPECT_EQ(s.playedUnder("Page/LoopMusic").size(), 0u);
        EXPECT_FALSE(s.view->volToggleBtn->enabled);
        EXPECT_FALSE(s.view->startBtn->isPlaying());
    }
}

TEST_F(BingoViewTest, StartAnswersAtOnceDuringTheIntro) {
    BingoScreen s({});
    s.rt().clearLines();
    s.tap("startBtn");
    EXPECT_EQ(s.dispatched, (std::vector<std::string>{BingoView::START_CLICK}));
    EXPECT_TRUE(s.rt().hasEvent("sound stop"));
    // The whole tree below the view is searched, so the intro's parts must be removed, not merely
    // hidden.
    for (const char* gone : {"startBtn", "helpBtn", "bingoLogo", "introBg", "volToggleBtn"})
        EXPECT_FALSE(s.find(gone)) << gone;
    EXPECT_DOUBLE_EQ(s.view->appLogo->scaleX(), 0.5);
    // Long enough for the intro list to have gone on if the tap had not stopped it, and for the
    // first question to be drawn.
    s.rt().advance(2000);
    EXPECT_EQ(s.playedUnder("Page/BingoGameIntroductory").size(), 0u) << "the intro list was stopped";
    EXPECT_EQ(s.playedUnder("Page/LoopMusic").size(), 0u);
    EXPECT_TRUE(s.logStarts("bingo question 1:"));
}

// ---- exit, replay, relearn -----------------------------------------------------------------------

TEST_F(BingoViewTest, ConfirmedExitSilencesEverythingAndCancelsTheComingQuestion) {
    BingoScreen s({.bingo = BingoAppDir::bingo(std::vector<Question>(3))});
    s.start();
    // The right answer sets the change to question 2 in motion, which is the pending step that the
    // exit has to cancel.
    s.tapBox(s.view->script().answerBox());
    // Going back twice stacks two dialogs, which lets the test see that a refusal closes only the
    // one on top.
    ASSERT_TRUE(s.view->onBack());
    ASSERT_TRUE(s.view->onBack());
    auto dialogs = [&] {
        std::vector<std::shared_ptr<AlertView>> out;
        // Children are listed from bottom to top, so the last dialog found is the one that a tap
        // can reach.
        for (const auto& c : s.view->children())
            if (auto d = std::dynamic_pointer_cast<AlertView>(c)) out.push_back(d);
        return out;
    };
    ASSERT_EQ(dialogs().size(), 2u);
    EXPECT_EQ(dialogs()[0]->titleTxt->text(), "WARNING!");
    EXPECT_EQ(dialogs()[0]->txt->text(), "Do you want to exit the game?");
    // The game goes on under the dialogs: the feedback ends and the question change begins.
    s.rt().advance(900);
    s.tap(*dialogs().back()->noBtn);
    ASSERT_EQ(dialogs().size(), 1u);
    s.rt().clearLines();
    s.tap(*dialogs().back()->yesBtn);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(s.dispatched.back(), BingoView::HOME_CLICK);
    // Ten seconds are far more than the question change takes, so a timer or a sound list left
    // running would show itself.
    s.rt().advance(10000);
    EXPECT_TRUE(s.played().empty());
    EXPECT_FALSE(s.logStarts("bingo question 2:"));
}

TEST_F(BingoViewTest, ReplayKeepsTheFileRelearnAndExitLeaveTheGameOverScreen) {
    {
        BingoScreen s({.bingo = BingoAppDir::bingo(std::vector<Question>(2))});
        s.start();
        s.play("cc");
        ASSERT_TRUE(s.view->gameOverScreen);
        // The file is gone from disk: a replay must not need it.
        s.app().removeBingo();
        s.rt().clearLines();
        s.tap(*s.view->gameOverScreen->replayBtn);
        EXPECT_TRUE(s.rt().hasEvent("sound stop"));
        EXPECT_FALSE(s.view->gameOverScreen);
        EXPECT_FALSE(s.view->stars->visible());
        EXPECT_EQ(s.view->corrected, 0);
        EXPECT_TRUE(s.view->isBoxSelected) << "no answer before the first question is drawn";
        // The limit leaves little room over the 1000 ms before a first question, so a replay that
        // waited longer would fail.
        ASSERT_TRUE(s.until("bingo question 1:", 1100));
        EXPECT_FALSE(s.view->isBoxSelected);

        s.play("cc");
        ASSERT_TRUE(s.view->gameOverScreen);
        s.rt().clearLines();
        // Asked for after a second full game, so the replay has also been shown to reach its own
        // end.
        s.tap(*s.view->gameOverScreen->reLearnBtn);
        EXPECT_EQ(s.dispatched.back(), BingoView::RELEARN);
        EXPECT_TRUE(s.rt().hasEvent("sound stop"));
        EXPECT_FALSE(s.view->gameOverScreen);
    }
    BingoScreen e({.bingo = BingoAppDir::bingo(std::vector<Question>(1))});
    e.start();
    e.play("l");
    ASSERT_TRUE(e.view->gameOverScreen);
    e.tap(*e.view->gameOverScreen->exitBtn);
    // The dialog is the topmost child, hence the last index.
    auto dialog = std::dynamic_pointer_cast<AlertView>(e.view->getChildAt(e.view->numChildren() - 1));
    ASSERT_TRUE(dialog);
    e.tap(*dialog->yesBtn);
    EXPECT_FALSE(e.view->gameOverScreen);
    EXPECT_EQ(e.dispatched.back(), BingoView::HOME_CLICK);
}

// ---- content the game cannot use -----------------------------------------------------------------

TEST_F(BingoViewTest, UnusableBingoFilesAreLoggedAndTheWayOutStaysOpen) {
    struct Case {
        const char* what;
        std::optional<std::string> bingo;
        std::string log;
    };
    const Case cases[] = {
        {"no file", std::nullopt, "Assets/xml/bingo.xml could not be loaded: "},
        {"not XML", std::string("<Game><Question>"), "Assets/xml/bingo.xml is not well-formed XML: "},
        {"no question", BingoAppDir::bingo({}),
         "Assets/xml/bingo.xml has no question; the game cannot start"},
    };
    for (const auto& c : cases) {
        BingoScreen s({.bingo = c.bingo});
        // The start tap is still accepted with such a file; what is missing afterwards is the
        // board, so the logo and the close button must be left on the stage.
        s.start();
        s.rt().advance(2000);
        EXPECT_TRUE(s.logStarts(c.log)) << c.what;
        EXPECT_FALSE(s.view->boxes[0]) << c.what;
        EXPECT_TRUE(s.view->closeBtn->stage()) << c.what;
        EXPECT_TRUE(s.view->appLogo->stage()) << c.what;
        s.tap(*s.view->closeBtn);
        // Back is tried after the close button, and the dialog then on top is the one that
        // confirms the exit.
        ASSERT_TRUE(s.view->onBack());
        auto dialog = std::dynamic_pointer_cast<AlertView>(s.view->getChildAt(s.view->numChildren() - 1));
        ASSERT_TRUE(dialog) << c.what;
        s.tap(*dialog->yesBtn);
        EXPECT_EQ(s.dispatched.back(), BingoView::HOME_CLICK) << c.what;
    }
}

// Three letters cannot fill four boxes. The tap on start must leave the intro as it was and send
// no start event, so that the rest of the app does not take the game as begun.
TEST_F(BingoViewTest, TooFewLettersKeepTheIntro) {
    BingoScreen s({.letters = 3});
    s.tap("startBtn");
    EXPECT_TRUE(
        s.rt().logged("track: bingo needs 4 letters for its answer boxes, the game letter list has 3; the "
                      "game does not start"));
    EXPECT_TRUE(s.find("startBtn"));
    EXPECT_TRUE(s.dispatched.empty());
    ASSERT_TRUE(s.view->onBack());
}

TEST_F(BingoViewTest, QuestionsWithoutDisplayOrAnswerTemplateAndShortTiersStillEndTheGame) {
    Question noDisplay;
    noDisplay.hasDisplay = false;
    Question noAnswer;
    noAnswer.hasAnswerTemplate = false;
    // The tier uses six entries and gets three. The third place is not spoken as written but
    // replaced by the number of right answers, so "R/x.mp3" must not be heard.
    const std::string shortMedium = "<Result><ResultScoreMedium><AudioTemplate>" +
                                    BingoAppDir::audioList({"R/one.mp3", "R/two.mp3", "R/x.mp3"}) +
                                    "</AudioTemplate></ResultScoreMedium></Result>";
    BingoScreen s({.bingo = BingoAppDir::bingo({noDisplay, noAnswer}, shortMedium)});
    s.start();
    EXPECT_TRUE(s.rt().logged("track: bingo question 1 has no Display; its centre stays empty"));
    EXPECT_TRUE(s.view->bingoCenterIcon->img.empty());
    // One right and one lost answer make a count of 1, the lowest that reaches the medium tier,
    // which is the one given above.
    s.play("c");
    ASSERT_TRUE(s.logStarts("bingo question 2:"));
    s.play("l");
    EXPECT_TRUE(s.rt().logged("track: bingo question 2 has no explanation; the game goes on"));
    ASSERT_TRUE(s.view->gameOverScreen);
    s.rt().advance(3000);
    EXPECT_TRUE(
        s.rt().logged("track: Assets/xml/bingo.xml: ResultScoreMedium has 3 entries and uses 6; 3 left out"));
    auto sounds = s.played();
    auto from = std::find(sounds.begin(), sounds.end(), "R/one.mp3");
    // The shortened list ends after its three entries, and the number spoken is N1 for the single
    // right answer.
    EXPECT_EQ(std::vector<std::string>(from, sounds.end()),
              (std::vector<std::string>{"R/one.mp3", "R/two.mp3", "BingoSounds/N1.mp3"}));
}

// ---- library clips -------------------------------------------------------------------------------

TEST_F(BingoViewTest, LibraryClipsShowWhatTheirFramesStandFor) {
    TestRuntime t;
    context_.useStage(t.runtime());
    Stars stars;
    Monsters monsters;
    for (int n : {1, 2, 15}) {
        stars.gotoAndStop(n);
        monsters.gotoAndStop(n);
        // Frame n shows n signs of 32 pixels with gaps of 2: one is 32 wide, two are 66 and
        // fifteen are 508.
        EXPECT_DOUBLE_EQ(stars.width(), 34.0 * n - 2) << n;
        EXPECT_DOUBLE_EQ(monsters.width(), 34.0 * n - 2) << n;
        EXPECT_DOUBLE_EQ(stars.height(), 32);
    }
    // The pulse runs twice in thirty frames: up to 1.1 at frame 9, back to 1 at 16, up again at 23
    // and back at 30, so the clip repeats without a jump.
    EXPECT_DOUBLE_EQ(BingoStartBtn::pulseScale(1), 1);
    EXPECT_DOUBLE_EQ(BingoStartBtn::pulseScale(9), 1.1);
    EXPECT_DOUBLE_EQ(BingoStartBtn::pulseScale(16), 1);
    EXPECT_DOUBLE_EQ(BingoStartBtn::pulseScale(23), 1.1);
    EXPECT_DOUBLE_EQ(BingoStartBtn::pulseScale(30), 1);
    BingoStartBtn start;
    EXPECT_DOUBLE_EQ(start.width(), 240);
    // A new button rests on its frame; the view sets it pulsing only when the intro has ended by
    // itself.
    EXPECT_FALSE(start.isPlaying());

    BingoGameOver over;
    for (const char* name : {"replayBtn", "reLearnBtn", "exitBtn"})
        EXPECT_TRUE(over.getChildByName(name)) << name;

    BingoBox box;
    EXPECT_EQ(box.currentFrame(), 1);
    EXPECT_FALSE(box.isPlaying());
    EXPECT_FALSE(box.checkMarker->visible());
    EXPECT_EQ(box.txt->name(), "txt");
    // The box at its own size is (600 - 160) / 2 = 220 wide, narrower than the 270 of the coloured
    // ground it gets on the board.
    EXPECT_DOUBLE_EQ(box.width(), (600 - 160) / 2.0);
    // Equal scales on both axes keep the drawing's proportions.
    EXPECT_DOUBLE_EQ(box.scaleY(), box.scaleX());
}

}  // namespace
