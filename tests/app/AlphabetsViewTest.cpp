#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "app/activities/letters/AlphabetsView.h"
#include "app/activities/letters/Arrow.h"
#include "app/library/AppLogo.h"
#include "app/library/Let1.h"
#include "app/model/Model.h"
#include "app/utils/Device.h"
#include "app/view/icons/ObjectBox.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"
#include "runtime/render/Image.h"
#include "support/AppContext.h"
#include "support/LettersAppDir.h"
#include "support/ScreenHarness.h"
#include "support/TestRuntime.h"

namespace {

constexpr rt::Color red = 0xff0000, yellow = 0xffcc33, white = 0xffffff;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A content file of `count` English letters A, B, ... without words or sounds: enough for the grid.
std::string lettersOnly(int count) {
    std::string xml =
        "<App><Language>English</Language><Colors>"
        "<Color Key=\"AColor0\">#e51b86</Color><Color Key=\"AColor1\">#f37e20</Color>"
        "<Color Key=\"AppBarBackgroundColor\">#f0a30a</Color></Colors><AlphabetDataRoot>";
    for (int i = 0; i < count; ++i) {
        std::string name(1, static_cast<char>('A' + i));
        xml += "<Letter id=\"" + std::to_string(i + 1) + "\"><Name>" + name + "</Name></Letter>";
    }
    return xml + "</AlphabetDataRoot></App>";
}

std::shared_ptr<rt::DisplayObject> findNamed(const std::shared_ptr<rt::DisplayObject>& in,
                                             const std::string& name) {
    auto container = std::dynamic_pointer_cast<rt::Container>(in);
    if (!container) return nullptr;
    for (const auto& child : container->children()) {
        if (child->name() == name) return child;
        if (auto found = findNamed(child, name)) return found;
    }
    return nullptr;
}

// The letter screen on the headless runtime, over the letters fixture (or a given content text),
// on a desktop or a phone.
class LetterScreen {
  public:
    enum class Kind { desktop, phone };

  private:
    LettersAppDir app_;
    ScreenHarness<AlphabetsView> screen_;

  public:
    explicit LetterScreen(Kind kind = Kind::desktop, const std::string& contentFile = "data.xml",
                          const std::string& contentText = "")
        : app_(contentFile),
          screen_(options(app_, kind), contentText.empty() ? readFile(app_.contentPath()) : contentText,
                  "alphabetsView",
                  {AlphabetsView::HOME_CLICK, AlphabetsView::START_CLICK, AlphabetsView::START_GRID}) {
        runtime_.stage().setInputMode(rt::InputMode::gesture);
        screen_.show();
        runtime_.advance(100);
    }

    TestRuntime& rt() { return runtime_; }

    std::shared_ptr<rt::DisplayObject> find(const std::string& name) { return findNamed(view, name); }
    template <class T>
    std::shared_ptr<T> find(const std::string& name) {
        return std::dynamic_pointer_cast<T>(find(name));
    }
    rt::Point centreOf(const std::string& name) {
        auto object = find(name);
        EXPECT_TRUE(object) << name;
        if (!object) return {};
        rt::Rect b = object->getBounds(&runtime_.stage());
        return {b.x + b.w / 2, b.y + b.h / 2};
    }
    void tap(const std::string& name) {
        auto p = centreOf(name);
        runtime_.tap(p.x, p.y);
    }
    void drag(double x, double y, double dx, double dy) {
        runtime_.press(x, y);
        runtime_.advance(50);
        runtime_.move(x + dx, y + dy);
        runtime_.release(x + dx, y + dy);
    }
    // A quick touch stroke from (x, y), as a finger makes it: 100 ms, taken by the swipe gesture.
    void swipe(double dx, double dy, double x = 300, double y = 500) {
        runtime_.press(x, y, true);
        runtime_.advance(50);
        runtime_.move(x + dx / 2, y + dy / 2);
        runtime_.advance(50);
        runtime_.move(x + dx, y + dy);
        runtime_.release(x + dx, y + dy);
    }
    // Opens the slides of letter `i` and waits until its narration has ended and the preview shows.
    void openLetter(int i) {
        tap("grid_" + std::to_string(i));
        runtime_.advance(1200);
    }
    // Sound files started since the last clearLines(), without their folder.
    std::vector<std::string> played() const { return runtime_.soundsStarted(); }
    std::vector<std::string> playedNarration() const {
        auto all = played();
        std::vector<std::string> out;
        std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                     [](const std::string& s) { return s.rfind("Grid/", 0) != 0; });
        return out;
    }

    // Narrations started since the last clearLines(), with their times.
    std::vector<std::pair<double, std::string>> narrationTimes() const {
        std::vector<std::pair<double, std::string>> out;
        const std::string prefix = "sound play Assets/Audios/";
        for (const auto& line : runtime_.lines()) {
            auto at = line.find(' ');
            std::string e = line.substr(at + 1);
            if (e.rfind(prefix, 0) != 0) continue;
            std::string path = e.substr(prefix.size(), e.find(' ', prefix.size()) - prefix.size());
            if (path.rfind("Grid/", 0) == 0 || path.find("_name") != std::string::npos) continue;
            out.emplace_back(std::stod(line.substr(0, at)), path);
        }
        return out;
    }

    std::shared_ptr<AlphabetsView>& view = screen_.view;
    std::vector<std::string>& dispatched = screen_.dispatched;

  private:
    static TestRuntime::Options options(const LettersAppDir& app, Kind kind) {
        TestRuntime::Options o;
        o.appDir = app.path();
        if (kind == Kind::phone) o.device = {"Android", "Android 13", 1080, 1920, 320};
        return o;
    }
    TestRuntime& runtime_ = screen_.runtime();
};

class AlphabetsViewTest : public ::testing::Test {
  protected:
    AppContext context_;
};

TEST_F(AlphabetsViewTest, WordTextSplitsTheFirstLetterOnlyForEnglish) {
    struct Case {
        std::string name, language, written, first;
        bool hasFirst;
    };
    const Case cases[] = {
        {"Apple", "English", "pple", "A", true},
        {"A", "English", "", "A", true},
        {"", "English", "", "", true},
        {"\xc3\x89t\xc3\xa9", "English", "t\xc3\xa9", "\xc3\x89", true},  // a two-byte first letter
        {"dey", "Hindi", "dey", "", false},
        {"Apfel", "German", "pfel", "", false},
    };
    for (const auto& c : cases) {
        auto t = AlphabetsView::getFirstLetter(c.name, c.language);
        EXPECT_EQ(t.written, c.written) << c.name << " " << c.language;
        EXPECT_EQ(t.first, c.first) << c.name << " " << c.language;
        EXPECT_EQ(t.hasFirst, c.hasFirst) << c.name << " " << c.language;
    }
}

TEST_F(AlphabetsViewTest, EnglishGridHasFiveColumnsOfHundredPixelRowsInColoursOfEveryColor) {
    LetterScreen s(LetterScreen::Kind::desktop, "data.xml", lettersOnly(26));
    ASSERT_TRUE(s.view->gridContainer);
    ASSERT_EQ(s.view->gridContainer->numChildren(), 26);
    const std::set<rt::Color> palette = {0xe51b86, 0xf37e20, 0xf0a30a};
    std::set<rt::Color> seen;
    for (int i = 0; i < 26; ++i) {
        auto box = s.find<ObjectBox>("grid_" + std::to_string(i));
        ASSERT_TRUE(box) << i;
        // Each box takes the taps of its whole cell.
        auto area = box->getChildByName("cell");
        ASSERT_TRUE(area) << i;
        rt::Rect cell = area->getBounds(s.view->gridContainer.get());
        EXPECT_NEAR(cell.x, 120.0 * (i % 5), 1e-9) << i;
        EXPECT_NEAR(cell.y, 100.0 * (i / 5), 1e-9) << i;
        EXPECT_NEAR(cell.w, 120, 1e-9) << i;
        EXPECT_NEAR(cell.h, 100, 1e-9) << i;
        EXPECT_EQ(box->id, i);
        EXPECT_EQ(box->txt->text(), std::string(1, static_cast<char>('A' + i)));
        EXPECT_EQ(box->txt->size(), 70);
        EXPECT_EQ(box->txt->font(), ObjectBox::fontFor("default"));
        EXPECT_FALSE(box->txt->background());
        EXPECT_TRUE(palette.count(box->txt->color())) << std::hex << box->txt->color();
        seen.insert(box->txt->color());
    }
    // Six rows, the last holding Z alone at the left.
    EXPECT_NEAR(s.find("grid_25")->getBounds(s.view->gridContainer.get()).y, 500, 1e-9);
    EXPECT_NEAR(s.find("grid_25")->getBounds(s.view->gridContainer.get()).x, 0, 1e-9);
    // The key does not matter: the menu-bar colour is drawn like the others.
    EXPECT_EQ(seen, palette);

    // Centred by its actual width, under the halved logo.
    auto grid = s.view->gridContainer;
    EXPECT_DOUBLE_EQ(grid->x(), (600 - grid->width()) / 2);
    EXPECT_DOUBLE_EQ(s.view->appLogo->scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(grid->y(), s.view->appLogo->height() + 30);
}

TEST_F(AlphabetsViewTest, HindiGridHasSixColumnsAndDrawsSpecialLettersFromTheClip) {
    LetterScreen s(LetterScreen::Kind::desktop, "hindi.xml");
    ASSERT_EQ(s.view->gridContainer->numChildren(), 7);
    auto seventh = s.find<ObjectBox>("grid_6");
    auto grid = s.view->gridContainer.get();
    EXPECT_NEAR(seventh->getBounds(grid).x, 0, 1e-9);
    EXPECT_NEAR(seventh->getBounds(grid).y, 80, 1e-9);
    EXPECT_NEAR(s.find("grid_5")->getBounds(grid).x, 500, 1e-9);
    EXPECT_NEAR(s.find("grid_5")->getBounds(grid).w, 100, 1e-9);

    auto plain = s.find<ObjectBox>("grid_0");
    EXPECT_EQ(plain->txt->text(), "d");
    EXPECT_EQ(plain->txt->size(), 70);
    EXPECT_EQ(plain->txt->font(), ObjectBox::fontFor("Hindi"));

    // "{k" is drawn from Let1 at the size 45, the text field left with one blank.
    auto special = s.find<ObjectBox>("grid_5");
    EXPECT_EQ(special->txt->text(), " ");
    std::shared_ptr<Let1> clip;
    for (const auto& child : special->children()) {
        if (auto c = std::dynamic_pointer_cast<Let1>(child)) clip = c;
    }
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->height(), 45, 0.5);
    // Its glyph is ringed like the other letters: coloured itself, not tinted ring and all.
    EXPECT_FALSE(clip->tint());
    auto glyph = std::dynamic_pointer_cast<rt::TextField>(clip->getChildByName("glyph"));
    ASSERT_TRUE(glyph);
    EXPECT_EQ(glyph->color(), special->txt->color());
    EXPECT_NEAR(glyph->outlineWidth() * clip->scaleY(), plain->txt->outlineWidth(), 1e-9);
    EXPECT_EQ(glyph->outlineColor(), AlphabetsView::outlineFor(glyph->color()));
}

TEST_F(AlphabetsViewTest, EnglishWordShowsAWhiteFirstLetterBeforeTheYellowRestOnRed) {
    LetterScreen s;
    s.openLetter(0);
    auto slide = s.find<ObjectBox>("word_1");  // "Apple", meaning "a fruit"
    ASSERT_TRUE(slide);
    auto written = std::dynamic_pointer_cast<ObjectBox>(findNamed(slide, "writtenWord"));
    auto first = std::dynamic_pointer_cast<ObjectBox>(findNamed(slide, "firstLetter"));
    auto meaning = std::dynamic_pointer_cast<ObjectBox>(findNamed(slide, "meaning"));
    ASSERT_TRUE(written && first && meaning);

    EXPECT_EQ(written->txt->text(), "pple");
    EXPECT_EQ(written->txt->color(), yellow);
    EXPECT_EQ(written->txt->backgroundColor(), red);
    EXPECT_EQ(written->txt->size(), 40);
    EXPECT_EQ(first->txt->text(), "A");
    EXPECT_EQ(first->txt->color(), white);
    EXPECT_EQ(first->txt->backgroundColor(), red);
    EXPECT_EQ(first->parent(), written.get());
    EXPECT_DOUBLE_EQ(first->x(), -first->width() + 8);

    EXPECT_EQ(meaning->txt->text(), "a fruit");
    EXPECT_EQ(meaning->txt->font(), ObjectBox::fontFor("MyriadPro"));
    EXPECT_DOUBLE_EQ(meaning->x(), -(meaning->width() + first->width()) / 2);
    const double wh = written->height();
    EXPECT_DOUBLE_EQ(meaning->y(), wh < 48 ? written->y() + 50 : written->y() + wh + 2);
    // The word stands at H / 2 - 200 unless its meaning would then reach the upcoming preview's
    // band (the lowest 100 of the stage): the two go up together.
    EXPECT_LE(written->y(), 1000 / 2 - 200);
    EXPECT_LE(1000 / 2 + meaning->y() + meaning->height(), 1000 - 100);
    if (written->y() < 1000 / 2 - 200) {
        EXPECT_NEAR(1000 / 2 + meaning->y() + meaning->height(), 1000 - 100, 10) << "raised no further";
    }
}

TEST_F(AlphabetsViewTest, WrittenWordPictureAndOneCharacterMeaning) {
    LetterScreen s;
    s.openLetter(1);
    // "Bat" has img="bat.png": its written word is that picture; its meaning "x" is not shown.
    auto bat = s.find<ObjectBox>("word_0");
    ASSERT_TRUE(bat);
    auto written = std::dynamic_pointer_cast<ObjectBox>(findNamed(bat, "writtenWord"));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->img, Model::imgPath + "Words/bat.png");
    EXPECT_FALSE(findNamed(bat, "meaning"));
    auto ball = s.find<ObjectBox>("word_1");
    EXPECT_FALSE(findNamed(ball, "meaning"));
}

TEST_F(AlphabetsViewTest, HindiWordIsWhollyYellowOnRed) {
    LetterScreen s(LetterScreen::Kind::desktop, "hindi.xml");
    s.openLetter(0);
    auto slide = s.find<ObjectBox>("word_0");
    ASSERT_TRUE(slide);
    auto written = std::dynamic_pointer_cast<ObjectBox>(findNamed(slide, "writtenWord"));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->txt->text(), "dey");
    EXPECT_EQ(written->txt->color(), yellow);
    EXPECT_EQ(written->txt->backgroundColor(), red);
    EXPECT_EQ(written->txt->font(), ObjectBox::fontFor("Hindi"));
    EXPECT_FALSE(findNamed(slide, "firstLetter"));
    auto meaning = std::dynamic_pointer_cast<ObjectBox>(findNamed(slide, "meaning"));
    ASSERT_TRUE(meaning);
    EXPECT_DOUBLE_EQ(meaning->x(), -meaning->width() / 2);
}

TEST_F(AlphabetsViewTest, MouseDragsTurnIntoSwipesOnlyPastAHundredPixels) {
    struct Case {
        const char* what;
        double dx, dy;
        double letterId;
        bool wordShown;
        bool lockedAfter;
    };
    const Case cases[] = {
        {"120 left, 20 down: next letter", -120, 20, 2, false, true},
        {"120 right: previous letter", 120, 0, 0, false, true},
        {"50 sideways: nothing, lock left set", -50, 0, 1, false, true},
        {"150 up: the first word", 0, -150, 1, true, true},
        {"150 down: the first word too", 0, 150, 1, true, true},
        {"101 left, 101 up: vertical wins a tie", -101, -101, 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LetterScreen s;
        s.openLetter(1);
        ASSERT_FALSE(s.view->strip().locked());
        s.drag(300, 300, c.dx, c.dy);
        EXPECT_EQ(s.view->strip().letter(), c.letterId);
        EXPECT_EQ(s.view->wordContainer && s.view->wordContainer->visible(), c.wordShown);
        EXPECT_EQ(s.view->strip().locked(), c.lockedAfter);
        EXPECT_FALSE(s.view->isPressed);
    }
}

TEST_F(AlphabetsViewTest, LockLeftByAShortDragMakesTheNextDragOnlyStartTheRelease) {
    LetterScreen s;
    s.openLetter(0);
    s.drag(300, 300, -50, 0);
    ASSERT_TRUE(s.view->strip().locked());
    s.rt().advance(1000);
    EXPECT_TRUE(s.view->strip().locked()) << "nothing releases the lock of a drag that did not count";

    s.drag(300, 300, -150, 0);
    EXPECT_EQ(s.view->strip().letter(), 0) << "ignored";
    s.rt().advance(710);
    EXPECT_FALSE(s.view->strip().locked());
    s.drag(300, 300, -150, 0);
    EXPECT_EQ(s.view->strip().letter(), 1);
}

TEST_F(AlphabetsViewTest, TapOnTheLetterPictureSpeaksItAndReleasesTheLockLater) {
    LetterScreen s;
    s.openLetter(0);
    s.rt().clearLines();
    s.tap("letter_0");
    EXPECT_EQ(s.playedNarration(), (std::vector<std::string>{"Letters/A_name.mp3", "Letters/A_name.mp3"}))
        << "the drag handling starts it, the picture's own tap restarts it";
    EXPECT_TRUE(s.view->strip().locked());
    s.rt().advance(700);
    EXPECT_FALSE(s.view->strip().locked());
}

TEST_F(AlphabetsViewTest, ReleaseAfterATapOnAPictureLeavesADragThatHasBegunSinceInProgress) {
    LetterScreen s;
    s.openLetter(0);
    auto p = s.centreOf("letter_0");
    s.tap("letter_0");
    s.rt().advance(300);
    s.rt().press(p.x, p.y);
    s.rt().advance(500);  // the tap's release of the lock comes meanwhile
    EXPECT_FALSE(s.view->strip().locked());
    EXPECT_TRUE(s.view->isPressed);
    s.rt().move(p.x - 150, p.y);
    s.rt().release(p.x - 150, p.y);
    EXPECT_EQ(s.view->strip().letter(), 1);
}

TEST_F(AlphabetsViewTest, SecondSwipeDuringTheLetterMoveIsIgnoredAndTheMoveEndReleasesTheLock) {
    LetterScreen s(LetterScreen::Kind::phone);
    s.openLetter(0);
    s.view->swipeLettersHandler(-1, 0);
    s.rt().advance(200);
    s.view->swipeLettersHandler(-1, 0);
    EXPECT_EQ(s.view->strip().letter(), 1);
    s.rt().advance(350);  // the move has ended, 550 ms after the first swipe
    EXPECT_FALSE(s.view->strip().locked());
    s.view->swipeLettersHandler(-1, 0);
    EXPECT_EQ(s.view->strip().letter(), 2);
}

TEST_F(AlphabetsViewTest, VerticalSwipeOnALetterWithoutWordsLeavesTheLockSet) {
    LetterScreen s(LetterScreen::Kind::phone);
    s.openLetter(2);  // C has no words
    s.rt().clearLines();
    s.view->swipeLettersHandler(0, -1);
    s.rt().advance(1500);
    EXPECT_TRUE(s.view->strip().locked());
    EXPECT_TRUE(s.playedNarration().empty());
    EXPECT_FALSE(s.view->wordContainer->visible());
}

TEST_F(AlphabetsViewTest, UpcomingPreviewFollowsTheNarrationAndPointsAtWhatComesNext) {
    LetterScreen s;
    s.tap("grid_0");
    s.rt().advance(700);
    EXPECT_FALSE(s.find("upcomingWord")) << "the narration is still playing";
    s.rt().advance(500);
    auto preview = s.find<ObjectBox>("upcomingWord");
    auto arrow = s.find<Arrow>("upcomingArrow");
    ASSERT_TRUE(preview && arrow);
    EXPECT_EQ(preview->img, Model::imgPath + "Pics/ant.png");
    EXPECT_DOUBLE_EQ(arrow->rotation(), 90);
    EXPECT_DOUBLE_EQ(arrow->x(), 400);
    EXPECT_DOUBLE_EQ(arrow->y(), 930);
    EXPECT_LE(preview->width(), 100.5);
    EXPECT_LE(preview->height(), 100.5);

    // On the last word of A the preview is B's text in red, beside a sideways arrow.
    s.view->tweenWords(0);
    s.rt().advance(1200);
    s.view->tweenWords(-1);
    s.rt().advance(1200);
    preview = s.find<ObjectBox>("upcomingWord");
    arrow = s.find<Arrow>("upcomingArrow");
    ASSERT_TRUE(preview && arrow);
    EXPECT_EQ(preview->txt->text(), "B");
    EXPECT_EQ(preview->txt->color(), red);
    EXPECT_EQ(preview->txt->size(), 40);
    EXPECT_DOUBLE_EQ(preview->y(), 925);
    EXPECT_DOUBLE_EQ(preview->x(), (600 - preview->width()) / 2);
    EXPECT_DOUBLE_EQ(arrow->rotation(), 0);
    s.rt().clearLines();
    s.tap("upcomingArrow");
    s.rt().advance(600);
    EXPECT_EQ(s.view->strip().letter(), 1);
    EXPECT_EQ(s.playedNarration(), std::vector<std::string>{"Letters/B_detail.mp3"});
}

// A letter's word pictures are decoded only once the words may be shown: when the preview invites
// the child down, or when a move down starts. Going on from letter to letter never asks for them.
TEST_F(AlphabetsViewTest, WordPicturesAreAskedForOnlyWhenTheWordsMayBeShown) {
    struct Case {
        const char* what;
        std::function<void(LetterScreen&)> act;
        bool asked;
    };
    const Case cases[] = {
        {"the preview shows", [](LetterScreen& s) { s.rt().advance(600); }, true},
        {"a move down before the narration ends", [](LetterScreen& s) { s.view->swipeLettersHandler(0, -1); },
         true},
        {"on to the next letter",
         [](LetterScreen& s) {
             s.view->swipeLettersHandler(-1, 0);
             s.rt().advance(600);  // B has arrived; its narration plays
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LetterScreen s(LetterScreen::Kind::phone);
        s.tap("grid_0");
        s.rt().advance(600);  // A has arrived; its narration plays
        auto word = s.find<ObjectBox>("word_0");
        ASSERT_TRUE(word);
        EXPECT_FALSE(word->holdsImage());
        c.act(s);
        word = s.find<ObjectBox>("word_0");
        ASSERT_TRUE(word);
        EXPECT_EQ(word->holdsImage(), c.asked);
        if (c.asked) {
            EXPECT_EQ(word->getChildAt(0), word->imgLoader) << "under the written word";
        }
    }
}

TEST_F(AlphabetsViewTest, NarrationOfASlideLeftBehindDoesNotBringAPreviewDuringTheMove) {
    struct Case {
        const char* what;
        int offsetX, offsetY;
        const char* preview;  // the picture of the preview once the new slide's narration has ended
    };
    const Case cases[] = {
        {"to the next letter", -1, 0, "Pics/bat.png"},
        {"to the first word", 0, -1, "Pics/apple.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LetterScreen s(LetterScreen::Kind::phone);
        s.tap("grid_0");
        s.rt().advance(700);  // A has arrived; its narration of 0.4 s is half played
        ASSERT_FALSE(s.find("upcomingWord"));
        s.view->swipeLettersHandler(c.offsetX, c.offsetY);
        s.rt().advance(400);  // A's narration has ended, the move has not
        EXPECT_FALSE(s.find("upcomingWord"));
        EXPECT_TRUE(s.view->strip().locked());
        s.rt().advance(1000);
        auto preview = s.find<ObjectBox>("upcomingWord");
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->img, Model::imgPath + c.preview);
    }
}

TEST_F(AlphabetsViewTest, HindiPreviewNamesASpecialNextLetterByItsDisplayName) {
    LetterScreen s(LetterScreen::Kind::desktop, "hindi.xml");
    s.openLetter(4);  // the letter before "{k"
    auto preview = s.find<ObjectBox>("upcomingWord");
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->txt->text(), " ");  // drawn from Let1
    EXPECT_EQ(preview->txt->size(), 30);
}

TEST_F(AlphabetsViewTest, BackToTheGridRebuildsItAndRestartsTheInstruction) {
    LetterScreen s(LetterScreen::Kind::phone);
    s.openLetter(0);
    s.rt().clearLines();
    s.tap("displayLetterBox");
    EXPECT_EQ(s.dispatched.back(), AlphabetsView::START_GRID);
    EXPECT_TRUE(s.view->gridContainer);
    for (const char* gone : {"letterContainer", "wordContainer", "displayLetterBox", "repeatSndBtn",
                             "upcomingWord", "upcomingArrow"}) {
        EXPECT_FALSE(s.find(gone)) << gone;
    }
    EXPECT_EQ(s.played(), std::vector<std::string>{"Grid/instructions.mp3"});
    // No swipe handling on the grid.
    s.view->swipeLettersHandler(-1, 0);
    s.rt().clearLines();
    s.rt().press(300, 500, true);
    s.rt().advance(50);
    s.rt().move(100, 500);
    s.rt().release(100, 500);
    s.rt().advance(600);
    EXPECT_TRUE(s.playedNarration().empty());
    EXPECT_TRUE(s.view->gridContainer);
}

TEST_F(AlphabetsViewTest, LeavingDuringAMoveLeavesNothingToNarrate) {
    struct Case {
        const char* what;
        int offsetX, offsetY;
        bool byBackKey;
        const char* button;
    };
    const Case cases[] = {
        {"home button during a letter move", -1, 0, false, "homeBtn"},
        {"logo during a word move", 0, -1, false, "appLogo"},
        {"back key during a letter move", 1, 0, true, ""},
        {"back key during a word move", 0, 1, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LetterScreen s(LetterScreen::Kind::phone);
        s.openLetter(1);
        s.view->swipeLettersHandler(c.offsetX, c.offsetY);
        s.rt().advance(100);
        if (c.byBackKey) {
            s.view->onBack();
        } else {
            s.tap(c.button);
        }
        ASSERT_EQ(s.dispatched.back(), AlphabetsView::HOME_CLICK);
        s.rt().stage().removeChild(s.view.get());  // the shell keeps it alive after removing it
        s.rt().clearLines();
        s.rt().advance(1500);
        EXPECT_TRUE(s.played().empty()) << s.played().front();
    }
}

TEST_F(AlphabetsViewTest, ClosedScreenNoLongerTakesSwipes) {
    LetterScreen s(LetterScreen::Kind::phone);
    s.openLetter(0);
    s.view->onBack();
    EXPECT_EQ(s.dispatched.back(), AlphabetsView::HOME_CLICK);
    s.rt().stage().removeChild(s.view.get());  // the shell keeps it alive after removing it
    s.rt().clearLines();
    s.rt().press(300, 500, true);
    s.rt().advance(50);
    s.rt().move(100, 500);
    s.rt().release(100, 500);
    s.rt().advance(1500);
    EXPECT_EQ(s.view->strip().letter(), 0);
    EXPECT_TRUE(s.played().empty());
}

// ---- swipe sequences ----------------------------------------------------------------------------

// The narration a shown slide owns: its letter's, or its current word's.
std::string narrationOfShownSlide(const AlphabetsView& view) {
    const bool letter = view.letterContainer && view.letterContainer->visible();
    if (letter)
        return Model::text(view.letterList.at(static_cast<std::size_t>(view.strip().letter())),
                           "Audios/LetterDetailSound");
    return Model::text(view.wordList.at(static_cast<std::size_t>(view.strip().word())),
                       "Audios/AudioWordDetail");
}

TEST_F(AlphabetsViewTest, AnEarlierSwipesReleaseDoesNotFreeTheLockOfALaterMove) {
    LetterScreen s(LetterScreen::Kind::phone);
    s.openLetter(2);
    s.view->swipeLettersHandler(-1, 0);  // to A; its 700 ms release is due at 700
    s.rt().advance(600);                 // A has arrived and freed the lock
    s.rt().clearLines();
    s.view->swipeLettersHandler(-1, 0);  // to B, until 1100
    s.rt().advance(150);                 // past the first swipe's release
    EXPECT_TRUE(s.view->strip().locked()) << "B is still sliding in";
    s.view->swipeLettersHandler(0, -1);  // must be turned away
    s.rt().advance(2000);
    EXPECT_EQ(s.view->strip().letter(), 1);
    EXPECT_TRUE(s.view->letterContainer->visible());
    EXPECT_FALSE(s.view->wordContainer->visible());
    EXPECT_EQ(s.playedNarration(), std::vector<std::string>{"Letters/B_detail.mp3"});
}

TEST_F(AlphabetsViewTest, ALetterMoveEndsAWordSlideStillRunningAndNarratesOnceOnArrival) {
    LetterScreen s(LetterScreen::Kind::phone);
    s.openLetter(0);
    s.rt().clearLines();
    s.tap("upcomingWord");  // slides to Ant without taking the lock
    s.rt().advance(100);
    s.swipe(-150, 0);  // on to B while the word slide runs
    const double swiped = s.rt().now();
    s.rt().advance(1500);
    auto narration = s.narrationTimes();
    ASSERT_EQ(narration.size(), 1u) << narration.size() << " narrations";
    EXPECT_EQ(narration[0].second, "Letters/B_detail.mp3");
    EXPECT_NEAR(narration[0].first - swiped, 500, 40) << "when B arrives, not before";
    EXPECT_TRUE(s.view->letterContainer->visible());
    EXPECT_FALSE(s.view->wordContainer->visible());
}

TEST_F(AlphabetsViewTest, AfterAnyBurstOfSwipesOneStripShowsAndTheLastNarrationIsItsOwn) {
    // Six quick swipes in random directions and at random gaps per seed: finger strokes on a phone
    // for odd seeds, mouse drags on a desktop for even ones.
    for (unsigned seed = 1; seed <= 80; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const bool phone = seed % 2 == 1;
        LetterScreen s(phone ? LetterScreen::Kind::phone : LetterScreen::Kind::desktop);
        std::mt19937 random(seed);
        s.openLetter(static_cast<int>(random() % 3));
        std::string burst;
        for (int k = 0; k < 6; ++k) {
            static const char* names[] = {"left", "right", "up", "down"};
            static const double dx[] = {-150, 150, 0, 0}, dy[] = {0, 0, -150, 150};
            unsigned dir = random() % 4;
            auto gap = static_cast<double>(random() % 700);
            burst += std::string(names[dir]) + " +" + std::to_string(static_cast<int>(gap)) + " ";
            if (phone) {
                s.swipe(dx[dir], dy[dir]);
            } else {
                // On the picture of the strip that shows.
                const bool onWord = s.view->wordContainer && s.view->wordContainer->visible();
                s.drag(300, onWord ? 500 : 300, dx[dir], dy[dir]);
            }
            s.rt().advance(gap);
        }
        SCOPED_TRACE(burst);
        s.rt().advance(3000);
        const bool letter = s.view->letterContainer->visible();
        const bool word = s.view->wordContainer && s.view->wordContainer->visible();
        if (letter == word) {
            ADD_FAILURE() << "exactly one strip shows, not " << (letter ? "both" : "neither");
            continue;
        }
        EXPECT_DOUBLE_EQ(s.view->letterContainer->x(), -s.view->strip().letter() * 600);
        if (word) {
            EXPECT_DOUBLE_EQ(s.view->wordContainer->y(), -s.view->strip().word() * 1000);
        }
        auto heard = s.playedNarration();
        EXPECT_EQ(heard.empty() ? "" : heard.back(), narrationOfShownSlide(*s.view));
    }
}

TEST_F(AlphabetsViewTest, AShortPhoneSwipeOnAWordSlideMovesToTheNextWord) {
    LetterScreen s(LetterScreen::Kind::phone);
    s.openLetter(0);
    s.swipe(0, -150);
    s.rt().advance(1200);
    ASSERT_TRUE(s.view->wordContainer->visible());
    ASSERT_EQ(s.view->strip().word(), 0);
    s.swipe(0, -70);  // long enough for the gesture, too short for a drag
    s.rt().advance(1200);
    EXPECT_EQ(s.view->strip().word(), 1);
    EXPECT_FALSE(s.view->strip().locked());
}

TEST_F(AlphabetsViewTest, DesktopArrowKeysMoveTheStripsAndSpaceReplaysTheNarration) {
    struct Step {
        const char* key;
        double letterId, wordId;
        bool wordShown;
        const char* narration;
    };
    const Step steps[] = {
        {"right", 1, 0, false, "Letters/B_detail.mp3"}, {"left", 0, 0, false, "Letters/A_detail.mp3"},
        {"down", 0, 0, true, "Words/ant_detail.mp3"},   {"down", 0, 1, true, "Words/apple_detail.mp3"},
        {"up", 0, 0, true, "Words/ant_detail.mp3"},     {"up", 0, 0, false, "Letters/A_detail.mp3"},
        {"left", 0, 0, false, "Letters/A_detail.mp3"},  {"up", 0, 0, true, "Words/ant_detail.mp3"},
    };
    LetterScreen s;
    s.openLetter(0);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        s.rt().clearLines();
        s.rt().key(step.key);
        s.rt().advance(1200);
        EXPECT_EQ(s.view->strip().letter(), step.letterId);
        EXPECT_EQ(s.view->strip().word(), step.wordId);
        EXPECT_EQ(s.view->wordContainer->visible(), step.wordShown);
        EXPECT_EQ(s.playedNarration(), std::vector<std::string>{step.narration});
    }
    s.rt().clearLines();
    s.rt().key("space");
    EXPECT_EQ(s.playedNarration(), std::vector<std::string>{"Words/ant_detail.mp3"}) << "at once";
}

// ---- grid cells, contrast and the children's font ----------------------------------------------

// The shipped pack's palette and its letters as they are named there ("Aa" ... "Zz"), no words.
std::string shippedPaletteAndPairs() {
    pugi::xml_document pack;
    pack.load_file(ABCPLAY_SOURCE_DIR "/Assets/xml/data.xml");
    std::string xml = "<App><Language>English</Language><Colors>";
    for (auto color : pack.child("App").child("Colors").children("Color"))
        xml += "<Color Key=\"" + std::string(color.attribute("Key").value()) + "\">" + color.text().get() +
               "</Color>";
    xml += "</Colors><AlphabetDataRoot>";
    for (int i = 0; i < 26; ++i) {
        std::string name = {static_cast<char>('A' + i), static_cast<char>('a' + i)};
        xml += "<Letter id=\"" + std::to_string(i + 1) + "\"><Name>" + name + "</Name></Letter>";
    }
    return xml + "</AlphabetDataRoot></App>";
}

// Contrast ratio of two colours as the accessibility guidelines define it.
double contrastRatio(rt::Color a, rt::Color b) {
    auto lum = [](rt::Color c) {
        double rgb[3];
        for (int k = 0; k < 3; ++k) {
            double v = ((c >> (16 - 8 * k)) & 0xff) / 255.0;
            rgb[k] = v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    };
    double x = lum(a), y = lum(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

TEST_F(AlphabetsViewTest, EveryPairStaysInItsColumnAndItsWholeCellOpensIt) {
    LetterScreen s(LetterScreen::Kind::desktop, "data.xml", shippedPaletteAndPairs());
    auto grid = s.view->gridContainer;
    for (int i = 0; i < 26; ++i) {
        SCOPED_TRACE(std::string(1, static_cast<char>('A' + i)));
        auto box = s.find<ObjectBox>("grid_" + std::to_string(i));
        ASSERT_TRUE(box && box->txt);
        const double left = grid->x() + 120.0 * (i % 5);
        rt::Rect ink = box->txt->getBounds(&s.rt().stage());
        EXPECT_GE(ink.x, left - 0.01);
        EXPECT_LE(ink.x + ink.w, left + 120 + 0.01);
        EXPECT_NEAR(ink.x + ink.w / 2, left + 60, 0.5) << "centred in its column";
    }
    // Taps near the corners of a cell open its letter, also beside the ink of a narrow "Ii" and
    // at the edges of the wide "Mm" and "Ww" next to their neighbours.
    for (int i : {8, 12, 13, 22, 23}) {
        const double left = grid->x() + 120.0 * (i % 5), top = grid->y() + 100.0 * (i / 5);
        for (auto [dx, dy] : {std::pair{3.0, 3.0}, {117.0, 3.0}, {3.0, 97.0}, {117.0, 97.0}}) {
            SCOPED_TRACE("cell " + std::to_string(i) + " at +" + std::to_string(int(dx)) + ",+" +
                         std::to_string(int(dy)));
            s.rt().tap(left + dx, top + dy);
            ASSERT_FALSE(s.view->gridContainer) << "no letter opened";
            EXPECT_EQ(s.view->strip().letter(), i);
            s.view->showGrid();
            grid = s.view->gridContainer;
        }
    }
}

TEST_F(AlphabetsViewTest, EveryGridLetterReadsAtThreeToOneAgainstTheRingAroundIt) {
    // Each build draws new colours: a few builds meet every colour of the palette.
    LetterScreen s(LetterScreen::Kind::desktop, "data.xml", shippedPaletteAndPairs());
    std::set<rt::Color> seen;
    for (int build = 0; build < 4; ++build) {
        for (int i = 0; i < 26; ++i) {
            auto box = s.find<ObjectBox>("grid_" + std::to_string(i));
            ASSERT_TRUE(box && box->txt);
            const rt::TextField& letter = *box->txt;
            seen.insert(letter.color());
            ASSERT_GE(letter.outlineWidth(), 2) << std::hex << letter.color() << " has no ring";
            EXPECT_GE(contrastRatio(letter.color(), letter.outlineColor()), 3.0)
                << std::hex << letter.color() << " in " << letter.outlineColor();
        }
        s.view->initGrid();
    }
    EXPECT_GE(seen.size(), 8u) << "the whole palette was met";
}

TEST_F(AlphabetsViewTest, EveryTextAChildReadsIsInTheChildrensFont) {
    // Andika's single-storey "a" everywhere: grid, current-letter box, written word, its first
    // letter, the meaning and the preview of the next letter.
    auto fonts = [](const std::shared_ptr<rt::DisplayObject>& root) {
        std::vector<std::pair<std::string, std::string>> out;  // text, font
        std::vector<std::shared_ptr<rt::DisplayObject>> todo{root};
        while (!todo.empty()) {
            auto at = todo.back();
            todo.pop_back();
            if (auto field = std::dynamic_pointer_cast<rt::TextField>(at)) {
                if (field->text().find_first_not_of(' ') != std::string::npos)
                    out.emplace_back(field->text(), field->font());
            }
            if (auto c = std::dynamic_pointer_cast<rt::Container>(at))
                for (const auto& child : c->children()) todo.push_back(child);
        }
        return out;
    };
    LetterScreen s;
    auto onGrid = fonts(s.view);
    s.openLetter(0);
    s.view->tweenWords(0);
    s.rt().advance(1200);
    s.view->tweenWords(-1);  // Apple, "a fruit", and the preview of B
    s.rt().advance(1200);
    auto onSlides = fonts(s.view);
    std::set<std::string> texts;
    for (const auto& list : {onGrid, onSlides}) {
        for (const auto& [text, font] : list) {
            EXPECT_EQ(font, "CeesHand") << '"' << text << '"';
            texts.insert(text);
        }
    }
    for (const char* shown : {"A", "pple", "a fruit", "B"}) EXPECT_TRUE(texts.count(shown)) << shown;
}

// 26 letters, each slide with the fixture's picture of A and its name as the touch sound.
std::string pictureLetters() {
    std::string xml = "<App><Language>English</Language><AlphabetDataRoot>";
    for (int i = 0; i < 26; ++i) {
        xml += "<Letter id=\"" + std::to_string(i + 1) + "\"><Name>" + std::string(1, char('A' + i)) +
               "</Name><ImageUrl>Letters/A.png</ImageUrl><Audios><AudioLetter>Letters/A_name.mp3"
               "</AudioLetter></Audios></Letter>";
    }
    return xml + "</AlphabetDataRoot></App>";
}

// Watches the letter slides' pictures: which slides show one, and whether pictures once shown
// have been freed.
class SlidePictures {
  public:
    explicit SlidePictures(LetterScreen& s) : s_(s) {}

    std::shared_ptr<ObjectBox> slide(int k) { return s_.find<ObjectBox>("letter_" + std::to_string(k)); }
    // Slides showing a picture now; every picture seen is remembered.
    std::set<int> shown() {
        std::set<int> out;
        for (int k = 0; k < 26; ++k) {
            auto box = slide(k);
            auto bitmap = box ? std::dynamic_pointer_cast<rt::Bitmap>(box->obj) : nullptr;
            if (!bitmap || !bitmap->image() || !bitmap->parent()) continue;
            out.insert(k);
            seen_[k].push_back(bitmap->image());
        }
        return out;
    }
    // Slides whose earlier pictures someone still holds, besides those showing one now.
    std::set<int> heldBeyond(const std::set<int>& showing) const {
        std::set<int> out;
        for (const auto& [k, images] : seen_) {
            if (showing.count(k)) continue;
            for (const auto& image : images)
                if (!image.expired()) out.insert(k);
        }
        return out;
    }
    // Steps the move to `destination` frame by frame. Once the strip is within two screens of it,
    // every slide on screen must show its picture.
    void followMove(int destination) {
        const double W = 600;
        for (int frame = 0; frame < 40; ++frame) {
            const double x = s_.view->letterContainer->x();
            if (std::abs(x + destination * W) <= 2 * W) {
                auto showing = shown();
                for (int k = 0; k < 26; ++k) {
                    const double left = x + k * W;
                    if (left > -W + 1 && left < W - 1) {
                        EXPECT_TRUE(showing.count(k)) << "slide " << k << " blank at strip x " << x;
                    }
                }
            }
            s_.rt().advance(1000.0 / 30);
        }
    }

  private:
    LetterScreen& s_;
    std::map<int, std::vector<std::weak_ptr<rt::Image>>> seen_;
};

TEST_F(AlphabetsViewTest, LetterSlidesHoldPicturesOnlyAroundTheCurrentOne) {
    LetterScreen s(LetterScreen::Kind::phone, "data.xml", pictureLetters());
    SlidePictures pictures(s);
    s.tap("grid_20");
    // A long move: the destination, its neighbours and the slides the end of the ease passes
    // slowly are asked for at its start; the ones flying by in between are not.
    for (int k : {18, 19, 20, 21}) EXPECT_TRUE(pictures.slide(k)->holdsImage()) << k;
    for (int k : {5, 10, 15}) EXPECT_FALSE(pictures.slide(k)->holdsImage()) << k;
    pictures.followMove(20);
    EXPECT_EQ(pictures.shown(), (std::set<int>{19, 20, 21}));
    EXPECT_DOUBLE_EQ(s.centreOf("letter_20").x, 300) << "the destination's picture is centred";

    // On to the last letter, then past it: the strip runs back across all of them to the first.
    for (int next = 21; next <= 25; ++next) {
        s.view->swipeLettersHandler(-1, 0);
        pictures.followMove(next);
        auto showing = pictures.shown();
        EXPECT_EQ(showing, (std::set<int>{next - 1, next, std::min(next + 1, 25)}));
        EXPECT_EQ(pictures.heldBeyond(showing), std::set<int>{}) << "far pictures are freed";
    }
    s.view->swipeLettersHandler(-1, 0);
    EXPECT_TRUE(pictures.slide(0)->holdsImage());
    pictures.followMove(0);
    auto showing = pictures.shown();
    EXPECT_EQ(showing, (std::set<int>{0, 1}));
    EXPECT_EQ(pictures.heldBeyond(showing), std::set<int>{});
    EXPECT_DOUBLE_EQ(s.centreOf("letter_0").x, 300);

    // Every slide stays where it was, picture or not.
    for (int k = 0; k < 26; ++k) EXPECT_DOUBLE_EQ(pictures.slide(k)->x(), 600.0 * k + 300) << k;

    // Back to the grid: the slides and their pictures go.
    s.tap("displayLetterBox");
    s.rt().advance(100);
    EXPECT_EQ(pictures.heldBeyond({}), std::set<int>{});
}

TEST_F(AlphabetsViewTest, ASlideWhosePictureCameBackSpeaksOncePerTap) {
    LetterScreen s(LetterScreen::Kind::desktop, "data.xml", pictureLetters());
    SlidePictures pictures(s);
    s.openLetter(0);
    for (int d : {-1, -1, 1, 1}) {  // to C, which lets A's picture go, and back to A
        s.view->swipeLettersHandler(d, 0);
        s.rt().advance(800);
        if (s.view->strip().letter() == 2) {
            EXPECT_FALSE(pictures.slide(0)->holdsImage());
        }
    }
    ASSERT_EQ(pictures.shown(), (std::set<int>{0, 1}));
    s.rt().clearLines();
    s.tap("letter_0");
    EXPECT_EQ(s.playedNarration(), (std::vector<std::string>{"Letters/A_name.mp3", "Letters/A_name.mp3"}))
        << "the drag handling starts it, the picture's own tap restarts it, as on a first picture";
}

}  // namespace
