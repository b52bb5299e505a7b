/*
 * Drives an ObjectBox through a test runtime and checks how it loads, sizes, aligns, fades and
 * drops what it shows, and which sounds a touch plays. A test takes a box that is already on the
 * stage, adds content to it, then lets the runtime settle or advances its clock before reading the
 * box back. That order matters, because a picture arrives and a fade progresses only after the
 * call that asked for it. ADDED events from the boxes of a test go into one shared counter, while
 * sounds and log lines are read from the runtime's own records. A second fixture supplies a small
 * bingo document for the tests that build a box from a question and a letter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/library/Let1.h"
#include "app/model/Model.h"
#include "app/utils/Device.h"
#include "app/view/icons/ObjectBox.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Drawing.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"
#include "runtime/render/Image.h"
#include "support/AppContext.h"
#include "support/TestRuntime.h"

namespace {

// AppTitle.png is 300 x 120, App1.png 100 x 100, Test/box.svg 200 x 100.
class ObjectBoxTest : public ::testing::Test {
  protected:
    AppContext context_;  // first, so that it goes after the runtime

    // The initialiser list needs only the options, because context_ is declared first and already
    // exists. The stage and the content are set in the body, so they are in place before a test
    // makes its first box.
    ObjectBoxTest() : runtime_(options()) {
        context_.useStage(runtime_.runtime());
        context_.setContent("<App><Language>English</Language></App>");
    }
    // Static because it is called in the constructor's initialiser list, before runtime_ has been
    // built.
    static TestRuntime::Options options() {
        TestRuntime::Options o;
        o.appDir = std::string(ABCPLAY_FIXTURES) + "/shell/english";
        return o;
    }
    // The box joins the stage before it has content, and its listener is attached before the
    // caller can add a picture, so no ADDED event is missed. The listener captures the fixture, so
    // several boxes in one test add to the same count.
    std::shared_ptr<ObjectBox> box() {
        auto b = std::make_shared<ObjectBox>();
        runtime_.stage().addChild(b);
        b->addEventListener(ObjectBox::ADDED, [this](rt::Event&) { ++added_; });
        return b;
    }
    // Counts the recorded events that begin with the play line for this path. Searching backwards
    // from position 0 makes rfind a pure prefix test, and the blank after the path keeps a longer
    // file name with the same start from matching.
    int soundsPlayed(const std::string& path) const {
        int n = 0;
        for (const auto& e : runtime_.events())
            if (e.rfind("sound play Assets/Audios/" + path + " ", 0) == 0) ++n;
        return n;
    }
    TestRuntime runtime_;
    // Sum of the ADDED events of the boxes made by box(). A test that repeats its steps has to
    // reset it or expect the running total.
    int added_ = 0;
};

// The expected sizes follow from fitting the width first and then shrinking if the result is too
// tall. In the percent row the limits are 300 x 100 pixels: the 300 x 120 picture already has the
// width, but 120 exceeds 100, so both sides are multiplied by 100/120, giving 250 x 100.
TEST_F(ObjectBoxTest, SizingRule) {
    struct Case {
        const char* picture;
        double w, h;
        bool percent, scaling;
        double expectW, expectH;
    };
    const Case cases[] = {
        {"AppImages/AppTitle.png", 0, 0, false, true, 300, 120},     // no size: natural
        {"AppImages/AppTitle.png", 100, 100, false, true, 100, 40},  // fitted to the width
        {"AppImages/AppTitle.png", 0, 60, false, true, 150, 60},     // only a height: shrinks to it
        {"AppImages/AppTitle.png", 0, 200, false, true, 300, 120},   // not taller: unchanged
        {"AppImages/AppTitle.png", 600, 0, false, true, 600, 240},   // only a width: grows, proportions kept
        {"AppImages/AppTitle.png", 200, 50, false, false, 200, 50},  // scaling off: both as given
        {"AppImages/AppTitle.png", 50, 10, true, true, 250, 100},    // 300 x 100 px of the screen
        {"AppImages/App1.png", 100, 100, false, true, 100, 100},
    };
    for (const auto& c : cases) {
        auto b = box();
        b->addImage(c.picture, "", "", 0, c.w, c.h, c.percent, c.scaling);
        runtime_.settle();
        // Has to be an assertion that stops the test, since the next lines dereference the
        // picture.
        ASSERT_TRUE(b->obj) << c.picture;
        EXPECT_DOUBLE_EQ(b->obj->width(), c.expectW) << c.picture << " " << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(b->obj->height(), c.expectH) << c.picture << " " << c.w << "x" << c.h;
        // The size the picture was decoded for is the size it is given.
        const auto& image = std::static_pointer_cast<rt::Bitmap>(b->obj)->image();
        // The limits come from the box and not from the table, because ww and hh hold pixels by
        // now. With the raw 50 and 10 of the percent row the result would be 25 x 10 instead of
        // 250 x 100.
        auto [fittedW, fittedH] =
            ObjectBox::fittedSize(image->naturalWidth(), image->naturalHeight(), b->ww, b->hh, c.scaling);
        EXPECT_DOUBLE_EQ(fittedW, c.expectW) << c.picture << " " << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(fittedH, c.expectH) << c.picture << " " << c.w << "x" << c.h;
    }
    // One event for each box, whatever its size rule.
    EXPECT_EQ(added_, static_cast<int>(std::size(cases)));
}

// The numbers fit a stage of 600 x 1000. For "center", x is (600 - 300) / 2 + 10 = 160; for
// "middle", y is (1000 - 120) / 2 + 20 = 460; "right" gives 600 - 300 + 10 = 310 and "bottom" 1000
// - 120 + 20 = 900. The "It" tokens move the picture inside the box instead: -300 / 2 + 10 = -140
// and -120 / 2 + 20 = -40.
TEST_F(ObjectBoxTest, AlignmentTokensApplyLeftToRight) {
    struct Case {
        const char* tokens;
        double boxX, boxY, picX, picY;
    };
    // A 300 x 120 picture, margins 10 and 20, the box starting at (7, 7).
    const Case cases[] = {
        {"center middle", 160, 460, 0, 0},
        {"middle center", 160, 20, 0, 0},  // the horizontal token resets y to the margin
        {"center bottom", 160, 900, 0, 0},
        {"center", 160, 20, 0, 0},
        {"left", 10, 20, 0, 0},
        {"right", 310, 20, 0, 0},
        {"bottom", 7, 900, 0, 0},
        {"centerIt", 7, 7, -140, 0},
        {"centerIt middleIt", 7, 7, -140, -40},
        {"centerIn middleIn", 7, 7, 0, 0},
        {"", 7, 7, 0, 0},
        {"top", 7, 7, 0, 0},
        {"center  middle", 160, 460, 0, 0},  // an empty token between two blanks does nothing
    };
    for (const auto& c : cases) {
        auto b = box();
        // Starting at 7 tells an axis that a token left alone from one that it set to 0 or to the
        // margin.
        b->setX(7);
        b->setY(7);
        b->addImage("AppImages/AppTitle.png", c.tokens, "", 0, 0, 0, false, true, 10, 20);
        runtime_.settle();
        ASSERT_TRUE(b->obj);
        EXPECT_DOUBLE_EQ(b->x(), c.boxX) << '"' << c.tokens << '"';
        EXPECT_DOUBLE_EQ(b->y(), c.boxY) << '"' << c.tokens << '"';
        EXPECT_DOUBLE_EQ(b->obj->x(), c.picX) << '"' << c.tokens << '"';
        EXPECT_DOUBLE_EQ(b->obj->y(), c.picY) << '"' << c.tokens << '"';
    }
}

// The background must be there before the picture, as the "In" tokens centre within it: (400 -
// 300) / 2 = 50 and (300 - 120) / 2 = 90.
TEST_F(ObjectBoxTest, PictureTokensCentreInTheBackgroundAndFadeIn) {
    auto b = box();
    b->addBg(0x00ff00, "", 400, 300);
    b->addImage("AppImages/AppTitle.png", "centerIn middleIn fadeIn");
    runtime_.settle();
    ASSERT_TRUE(b->obj);
    EXPECT_DOUBLE_EQ(b->obj->x(), 50);
    EXPECT_DOUBLE_EQ(b->obj->y(), 90);
    // Settling brings the picture in but leaves the fade at its start, so alpha is still 0 here.
    EXPECT_DOUBLE_EQ(b->obj->alpha(), 0);
    runtime_.advance(500);
    EXPECT_GT(b->obj->alpha(), 0);
    EXPECT_LT(b->obj->alpha(), 1);
    // Together with the 500 ms before, this makes 1100 ms, a little past the end of the fade.
    runtime_.advance(600);
    EXPECT_DOUBLE_EQ(b->obj->alpha(), 1);
    EXPECT_DOUBLE_EQ(b->obj->scaleX(), 1);

    // A fade-out shrinks the same object to nothing over one second.
    b->fadeOutObject();
    runtime_.advance(1100);
    EXPECT_DOUBLE_EQ(b->obj->alpha(), 0);
    EXPECT_DOUBLE_EQ(b->obj->scaleX(), 0);
}

// A drawing treats "center middle" differently from a bitmap: the box keeps its position, its
// align becomes "ADD_IN", and the drawing is centred within the background.
TEST_F(ObjectBoxTest, ADrawingIsNotMovedButCentredInTheBoxFadedInAndAnnounced) {
    auto b = box();
    b->setX(33);
    b->setY(44);
    b->addBg(0x0000ff, "", 400, 300);  // "" keeps the box where its owner put it
    // The arguments after the sound are the id, the width and the height. A width of 100 with no
    // height scales the 200 x 100 drawing to 100 x 50, which puts it at (150, 125) in the 400 x
    // 300 background.
    b->addImage("Test/box.svg", "center middle", "", 3, 100, 0);
    runtime_.settle();
    EXPECT_EQ(b->align, "ADD_IN");
    EXPECT_EQ(added_, 0) << "placed 1 ms after its layout";
    ASSERT_TRUE(b->svg);
    // The drawing exists but stays hidden until it has been placed, so it can't be seen in the
    // wrong spot.
    EXPECT_FALSE(b->svg->visible());
    runtime_.advance(34);
    EXPECT_EQ(added_, 1);
    EXPECT_TRUE(b->svg->visible());
    EXPECT_DOUBLE_EQ(b->x(), 33);
    EXPECT_DOUBLE_EQ(b->y(), 44);
    EXPECT_DOUBLE_EQ(b->id, 3);
    runtime_.advance(1000);
    EXPECT_DOUBLE_EQ(b->svg->width(), 100);
    EXPECT_DOUBLE_EQ(b->svg->height(), 50);
    EXPECT_DOUBLE_EQ(b->svg->x(), (400 - 100) / 2.0);
    EXPECT_DOUBLE_EQ(b->svg->y(), (300 - 50) / 2.0);
    EXPECT_DOUBLE_EQ(b->svg->alpha(), 1);

    // removeImage takes the drawing (and a bitmap) away; text and background stay.
    b->removeImage();
    // An index of -1 means the drawing is no longer a child of the box. The width that remains is
    // that of the background.
    EXPECT_EQ(b->getChildIndex(b->svg.get()), -1);
    EXPECT_DOUBLE_EQ(b->width(), 400);
}

// Runs the same life cycle for a bitmap and for a drawing: show, drop, drop during loading, show
// again. The box and its listener are reused throughout, so the counter goes to 1, stays at 1,
// then reaches 2.
TEST_F(ObjectBoxTest, ADroppedPictureIsFreedALoadUnderWayNeverArrivesAndAddImageBringsItBack) {
    for (const char* picture : {"AppImages/App1.png", "Test/box.svg"}) {
        SCOPED_TRACE(picture);
        // Each round has a new box but the same fixture, so the count of the round before must go.
        added_ = 0;
        // The shown picture: the bitmap's pixels or the drawing.
        auto shown = [](ObjectBox& b) -> std::weak_ptr<const void> {
            // The result is a weak pointer, so watching the picture doesn't keep it alive. For a
            // bitmap the pixels are watched, not the display object, since they are what has to be
            // freed.
            if (auto bitmap = std::dynamic_pointer_cast<rt::Bitmap>(b.obj)) return bitmap->image();
            return b.svg;
        };
        auto b = box();
        b->addImage(picture, "centerIt", "Sounds/tap.mp3");
        runtime_.advance(100);
        ASSERT_EQ(added_, 1);
        std::weak_ptr<const void> first = shown(*b);
        ASSERT_FALSE(first.expired());

        b->dropImage();
        EXPECT_FALSE(b->holdsImage());
        // Expires only if every owner has let go, so a reference kept anywhere else would fail
        // here too.
        EXPECT_TRUE(first.expired()) << "nothing keeps the picture";
        EXPECT_DOUBLE_EQ(b->width(), 0);
        EXPECT_EQ(b->snd, "Sounds/tap.mp3") << "the touch sound stays";

        // Dropped while on its way: it never shows.
        b->addImage(picture, "centerIt");
        // A box counts as holding an image from the moment it is asked for, before anything has
        // arrived.
        EXPECT_TRUE(b->holdsImage());
        b->dropImage();
        // The same 100 ms were enough for the first load to arrive, so an unchanged count shows
        // that the dropped one was discarded.
        runtime_.advance(100);
        EXPECT_EQ(added_, 1);
        EXPECT_DOUBLE_EQ(b->width(), 0);

        b->addImage(picture, "centerIt");
        runtime_.advance(100);
        EXPECT_EQ(added_, 2);
        EXPECT_GT(b->width(), 0);
        EXPECT_FALSE(shown(*b).expired());
    }
}

// Covers a missing bitmap, a missing drawing and a drawing that can't be read. The upper-case
// extension still leads to the SVG message, so the file type is recognised regardless of case.
TEST_F(ObjectBoxTest, FailuresAreLoggedOnceAndNeverAnnounced) {
    auto bitmap = box();
    bitmap->addImage("AppImages/none.png", "center middle");
    auto drawing = box();
    drawing->addImage("Test/none.SVG");
    auto broken = box();
    broken->addImage("Test/broken.svg");
    runtime_.advance(100);
    auto lines = runtime_.logLines();
    // An exact count of 1, since a failure reported twice would be as wrong as one that isn't
    // reported.
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(), "track: Image not found: Assets/Images/AppImages/none.png"),
        1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "track: SVG not found: URL not found: Assets/Images/Test/none.SVG "
                         "URL=Assets/Images/Test/none.SVG"),
              1);
    EXPECT_EQ(added_, 0);
    // The loader is dereferenced below, so the test has to stop here if there is none.
    ASSERT_TRUE(bitmap->imgLoader);
    EXPECT_EQ(bitmap->getChildIndex(bitmap->imgLoader.get()), 0) << "the empty loader stays";
    EXPECT_EQ(bitmap->imgLoader->numChildren(), 0);
}

// All four kinds of content go into one box, so the single event can only be the one for the
// bitmap.
TEST_F(ObjectBoxTest, ADDEDComesOncePerBitmapAndNeverForTextClipsOrBackgrounds) {
    auto b = box();
    b->addText("A", 30);
    b->addBg(0xff0000);
    b->addMovie(std::make_shared<Let1>(), 0);
    b->addImage("AppImages/App1.png");
    runtime_.advance(500);
    EXPECT_EQ(added_, 1);
}

// The end of the sound string chooses the moment: ".onPress" plays on the press, "noClick" stays
// silent, and a plain path plays when the tap is complete. The suffix is cut off before the path
// is stored. Both counts are totals since the case began, so 1 and 1 means that the release added
// nothing.
TEST_F(ObjectBoxTest, TouchSoundRules) {
    struct Case {
        const char* sound;
        const char* stored;  // snd afterwards
        int onPress, onTap;  // plays after a press alone, after a whole tap
    };
    const Case cases[] = {
        {"Music/tap.mp3.onPress", "Music/tap.mp3", 1, 1},
        {"Music/tap.mp3noClick", "Music/tap.mp3", 0, 0},
        {"Music/tap.mp3", "Music/tap.mp3", 0, 1},
        {"a.mp3", "", 0, 0},             // 5 characters or fewer: no sound at all
        {".onPress", ".onPress", 0, 1},  // the suffix has to follow a first character
    };
    // Earlier boxes stay on the stage. A step of 110 keeps the 100 pixel high pictures apart, so a
    // press reaches only the box of its own case.
    double y = 0;
    for (const auto& c : cases) {
        // Several cases share one path, so plays left over from an earlier case would be counted
        // again.
        runtime_.clearLines();
        auto b = box();
        b->setY(y);
        y += 110;
        b->addImage("AppImages/App1.png", "", c.sound);
        runtime_.settle();
        EXPECT_EQ(b->snd, c.stored) << c.sound;
        // The middle of the 100 x 100 picture.
        runtime_.press(50, b->y() + 50);
        runtime_.settle();
        EXPECT_EQ(soundsPlayed(b->snd.empty() ? "none" : b->snd), c.onPress) << c.sound;
        runtime_.release(50, b->y() + 50);
        runtime_.settle();
        EXPECT_EQ(soundsPlayed(b->snd.empty() ? "none" : b->snd), c.onTap) << c.sound;
    }
}

// The limit holds for each axis on its own and excludes 5 itself. A move of (4, -4) covers about
// 5.7 pixels in a straight line and still plays, while (5, 0) doesn't.
TEST_F(ObjectBoxTest, OnTheLetterScreenOnlyATapThatStaysWithinFivePixelsPlays) {
    Model::currentView = "alphabetsView";
    auto picture = box();
    picture->addImage("AppImages/App1.png", "", "Music/tap.mp3");
    auto text = box();
    // Puts the text well below the 100 pixel high picture, so that a tap on one can't hit the
    // other.
    text->setY(300);
    text->addText("B", 40, 0, 0, false, "Music/tap.mp3");
    runtime_.settle();

    struct Move {
        double dx, dy;
        int plays;
    };
    // The negative offsets check that the size of the move counts and not its sign.
    for (const Move& m : {Move{4, -4, 1}, Move{5, 0, 0}, Move{0, 5, 0}, Move{-4.5, 3, 1}}) {
        runtime_.clearLines();
        runtime_.press(50, 50);
        runtime_.move(50 + m.dx, 50 + m.dy);
        runtime_.release(50 + m.dx, 50 + m.dy);
        runtime_.settle();
        EXPECT_EQ(soundsPlayed("Music/tap.mp3"), m.plays) << m.dx << "," << m.dy;
    }
    // A text box records no press, so it stays silent on this screen; elsewhere it plays.
    runtime_.clearLines();
    // Ten pixels inside the field on both axes, as the box stands at y 300.
    runtime_.tap(text->x() + 10, 310);
    EXPECT_EQ(soundsPlayed("Music/tap.mp3"), 0);
    Model::currentView = "bingoView";
    runtime_.tap(text->x() + 10, 310);
    EXPECT_EQ(soundsPlayed("Music/tap.mp3"), 1);
}

// Of the types listed only "Hindi" selects KrutiDev, and an unknown type falls back to CeesHand.
// The last argument sets the left and the right margin alike.
TEST_F(ObjectBoxTest, TextFontsAndBackground) {
    struct Case {
        const char* type;
        const char* font;
    };
    for (const Case& c :
         {Case{"normal", "CeesHand"}, Case{"Hindi", "KrutiDev"}, Case{"MyriadPro", "CeesHand"},
          Case{"default", "CeesHand"}, Case{"English", "CeesHand"}, Case{"other", "CeesHand"}}) {
        auto b = box();
        b->addText("Hello", 34, 0x112233, 0, false, "", c.type, 7);
        EXPECT_EQ(b->txt->font(), c.font) << c.type;
        EXPECT_TRUE(b->txt->visible());
        EXPECT_FALSE(b->txt->background()) << "colour 0 is no background";
        EXPECT_EQ(b->txt->color(), 0x112233u);
        EXPECT_DOUBLE_EQ(b->txt->leftMargin(), 7);
        EXPECT_DOUBLE_EQ(b->txt->rightMargin(), 7);
        EXPECT_DOUBLE_EQ(b->txt->size(), 34);
    }
    // Any colour but 0 switches the background on, so a black one can't be asked for by passing 0.
    auto b = box();
    b->addText("Menu", 34, 0, 0xe51b86);
    EXPECT_TRUE(b->txt->background());
    EXPECT_EQ(b->txt->backgroundColor(), 0xe51b86u);
}

// Without an alignment argument addBg moves the box to the origin, from (100, 100) here, and makes
// it 100 wide. Passing "" instead leaves the box in place.
TEST_F(ObjectBoxTest, BackgroundAndMovieDefaults) {
    auto b = box();
    b->setX(100);
    b->setY(100);
    b->addBg(0x123456);
    EXPECT_DOUBLE_EQ(b->x(), 0);
    EXPECT_DOUBLE_EQ(b->y(), 0);
    EXPECT_DOUBLE_EQ(b->width(), 100);

    auto clip = std::make_shared<Let1>();
    // An explicit 0 leaves the clip on its first frame, whereas the default below stops it on
    // frame 2.
    b->addMovie(clip, 0);
    EXPECT_EQ(clip->currentFrame(), 1);
    auto other = std::make_shared<Let1>();
    b->addMovie(other);
    EXPECT_EQ(other->currentFrame(), 2);
    EXPECT_FALSE(other->isPlaying());
}

// A text that consists of exactly one of four conjuncts is drawn by a frame of a Let1 clip instead
// of the font. This needs Hindi content, which is why the content is replaced first and switched
// back to English for the last check.
TEST_F(ObjectBoxTest, HindiConjunctsAreDrawnFromLet1InTheTextColourAtTheirInkHeight) {
    Model::setContent(Model::parse("<App><Language>Hindi</Language></App>"));
    for (const auto& [text, frame] :
         {std::pair{"{k", 1}, std::pair{"=", 2}, std::pair{"K", 3}, std::pair{"J", 4}}) {
        auto b = box();
        b->addText(text, 60, 0xc22126, 0, false, "", "Hindi");
        std::shared_ptr<Let1> let;
        // The clip is found by its type among the children of the box.
        for (const auto& child : b->children())
            if (auto l = std::dynamic_pointer_cast<Let1>(child)) let = l;
        ASSERT_TRUE(let) << text;
        EXPECT_EQ(let->currentFrame(), frame) << text;
        // The field keeps a blank, so the font doesn't draw the text a second time beneath the
        // clip.
        EXPECT_EQ(b->txt->text(), " ");
        ASSERT_TRUE(let->tint());
        EXPECT_EQ(*let->tint(), 0xc22126u);
        // The size is the glyph's own height, as the ink of a letter in the font is, not the
        // height of its line; the clip stands where the field does, its ink from its left edge.
        EXPECT_NEAR(let->height(), 60, 1e-9) << text;
        EXPECT_DOUBLE_EQ(let->scaleX(), let->scaleY());
        EXPECT_DOUBLE_EQ(let->y(), 0) << text;
        // Measured in the coordinates of the box, so the scale and the offset of the clip are both
        // included.
        EXPECT_NEAR(let->getBounds(b.get()).x, 0, 1e-9) << text;
        auto glyph = std::dynamic_pointer_cast<rt::TextField>(let->getChildByName("glyph"));
        ASSERT_TRUE(glyph);
        // The line must be over 60 * 1.3 = 78 high while the ink is 60. A clip scaled by its line
        // height would therefore come out visibly too small.
        EXPECT_GT(glyph->textHeight() * let->scaleY(), 60 * 1.3) << "the line is taller than the glyph";
    }
    // Words that begin with a conjunct are shaped text like every other word.
    for (const char* word : {"{kf=;", "Kkuh", "f=dks.k", "Jh"}) {
        auto b = box();
        b->addText(word, 60, 0xc22126, 0, false, "", "Hindi");
        EXPECT_EQ(b->txt->text(), word);
        for (const auto& child : b->children()) EXPECT_FALSE(std::dynamic_pointer_cast<Let1>(child)) << word;
    }
    // Other texts, and the same texts in English content, use the font.
    auto plain = box();
    plain->addText("d", 60, 0, 0, false, "", "Hindi");
    EXPECT_EQ(plain->txt->text(), "d");
    Model::setContent(Model::parse("<App><Language>English</Language></App>"));
    auto english = box();
    english->addText("{k", 60);
    EXPECT_EQ(english->txt->text(), "{k");
}

}  // namespace

namespace {

// Adds three questions and one letter that differ in where their placeholders stand. Questions 1
// and 2 lead to the picture of the word, the second with its placeholder in the middle of other
// text; question 3 leads to the drawing named after the letter's id, 12.svg.
class ObjectBoxLetters : public ObjectBoxTest {
  protected:
    ObjectBoxLetters() {
        doc_.load_string(R"(<Bingo>
  <Question id="1"><Display>#Letter.ImageUrl#</Display><OptionTemplate><Option><Display>#Letter.Name#</Display></Option></OptionTemplate></Question>
  <Question id="2"><Display>x.png</Display><OptionTemplate><Option><Display>the #Word.ImageUrl# here</Display></Option></OptionTemplate></Question>
  <Question id="3"><Display>#Word.ImageUrl#</Display><OptionTemplate><Option><Display>#Letter.Name#</Display></Option></OptionTemplate></Question>
  <Letter id="12">
    <Audios><AudioLetter>l.mp3</AudioLetter><AudioLetterSound>s.mp3</AudioLetterSound><LetterDetailSound>d.mp3</LetterDetailSound>
      <AudioPrevLetter>p.mp3</AudioPrevLetter><AudioNextLetter>n.mp3</AudioNextLetter></Audios>
    <Words><Word><Name>Apple</Name><ImageUrl>AppImages/App1.png</ImageUrl><Audios><AudioWord>w.mp3</AudioWord><AudioWordDetail>wd.mp3</AudioWordDetail></Audios></Word></Words>
  </Letter>
</Bingo>)");
    }
    // Looks the question up by its id attribute, not by its position. An id that isn't in the
    // document gives a null node.
    pugi::xml_node question(int i) {
        return doc_.child("Bingo").find_child_by_attribute("Question", "id", std::to_string(i).c_str());
    }
    pugi::xml_node letter() { return doc_.child("Bingo").child("Letter"); }
    // Owns the tree. The nodes returned above are mere handles into it and are valid only as long
    // as it lives.
    pugi::xml_document doc_;
};

// The letter has a single word, so the drawn index must be 0 and the expected paths and sounds are
// fixed. They are read straight after the call, without waiting for the picture to load.
TEST_F(ObjectBoxLetters, AddObjectKeepsTheSoundsAndPicksWordPictureOrGlyphDrawing) {
    struct Case {
        int question;
        const char* picture;
    };
    for (const Case& c :
         {Case{1, "Assets/Images/AppImages/App1.png"}, Case{2, "Assets/Images/AppImages/App1.png"},
          Case{3, "Assets/Images/BingoImages/12.svg"}}) {
        auto b = box();
        b->addObject(question(c.question), letter(), "centerIn middleIn fadeIn", "", 2, 50, 50);
        EXPECT_EQ(b->img, c.picture) << c.question;
        EXPECT_DOUBLE_EQ(b->wordId, 0) << "a letter with one word";
        EXPECT_DOUBLE_EQ(b->id, 2);
        EXPECT_EQ(b->audioWord, "w.mp3");
        EXPECT_EQ(b->audioWordDetail, "wd.mp3");
        EXPECT_EQ(b->audioLetter, "l.mp3");
        EXPECT_EQ(b->audioLetterSound, "s.mp3");
        EXPECT_EQ(b->letterDetailSound, "d.mp3");
        EXPECT_EQ(b->audioPrevLetter, "p.mp3");
        EXPECT_EQ(b->audioNextLetter, "n.mp3");
    }
}

// The kept sounds always belong to the word drawn by the latest call, shown or not; a word without a
// picture and a letter without an id fail the way their box reports them.
TEST_F(ObjectBoxLetters, TheKeptSoundsFollowTheLatestWordAndMissingPartsAreLogged) {
    pugi::xml_document doc;
    doc.load_string(R"(<Letter><Words>
  <Word><ImageUrl></ImageUrl><Audios><AudioWord>w0</AudioWord><AudioWordDetail>d0</AudioWordDetail></Audios></Word>
  <Word><ImageUrl>AppImages/App1.png</ImageUrl><Audios><AudioWord>w1</AudioWord><AudioWordDetail>d1</AudioWordDetail></Audios></Word>
  <Word><ImageUrl>AppImages/App2.png</ImageUrl><Audios><AudioWord>w2</AudioWord><AudioWordDetail>d2</AudioWordDetail></Audios></Word>
</Words></Letter>)");
    // Indexed by word. The first word has an empty ImageUrl, so its path is just the folder.
    const char* pictures[] = {"Assets/Images/", "Assets/Images/AppImages/App1.png",
                              "Assets/Images/AppImages/App2.png"};
    std::vector<bool> seen(3, false);
    // Odd rounds use question 1 and show the word's picture, even rounds use question 3 and show
    // the letter's drawing. The sounds must match the drawn word in both. If the draws are even
    // and independent, 30 of them miss one of the three words about once in 64,000 runs.
    for (int i = 0; i < 30; ++i) {
        auto b = box();
        b->addObject(question(i % 2 ? 1 : 3), doc.child("Letter"));
        const int w = static_cast<int>(b->wordId);
        // Guards the two lookups by w below, which would otherwise read out of range.
        ASSERT_TRUE(w >= 0 && w < 3) << b->wordId;
        seen[w] = true;
        EXPECT_EQ(b->audioWord, "w" + std::to_string(w));
        EXPECT_EQ(b->audioWordDetail, "d" + std::to_string(w));
        EXPECT_EQ(b->img, i % 2 ? pictures[w] : "Assets/Images/BingoImages/0.svg") << "no id reads as 0";
    }
    EXPECT_EQ(seen, std::vector<bool>(3, true)) << "every word can be drawn";
    runtime_.advance(100);
    auto lines = runtime_.logLines();
    // Looks for at least one such line, because the number of rounds that draw the word without a
    // picture varies.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "track: Image not found: Assets/Images/"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "track: SVG not found: URL not found: Assets/Images/BingoImages/0.svg "
                        "URL=Assets/Images/BingoImages/0.svg"),
              lines.end());
}

// The marker is 120 x 120 and is centred on the size the box has when addMarker is called. An
// empty box gives (0 - 120) / 2 = -60, and the 270 x 297 background gives 75 and 88.5, so the
// background has to come first.
TEST_F(ObjectBoxLetters, TheMarkerSitsMidBoxHiddenAndFollowsTheFades) {
    auto empty = box();
    empty->addMarker();
    ASSERT_TRUE(empty->marker);
    EXPECT_DOUBLE_EQ(empty->marker->x(), -60) << "nothing yet: centred on the origin";

    auto b = box();
    b->addBg(0xffffff, "", 270, 297);
    b->addMarker();
    EXPECT_DOUBLE_EQ(b->marker->x(), (270 - 120) / 2.0);
    EXPECT_DOUBLE_EQ(b->marker->y(), (297 - 120) / 2.0);
    EXPECT_FALSE(b->marker->visible());
    // Starts the scale at 0, so that the 1 expected after the fade-in can only come from the fade.
    b->marker->setScaleX(0);
    b->marker->setScaleY(0);
    b->addObject(question(1), letter(), "centerIn middleIn fadeIn", "", 0, 135, 148);
    runtime_.advance(1100);
    EXPECT_DOUBLE_EQ(b->marker->scaleX(), 1);
    b->fadeOutObject();
    runtime_.advance(1100);
    EXPECT_DOUBLE_EQ(b->marker->scaleX(), 0);
    EXPECT_DOUBLE_EQ(b->marker->alpha(), 0);
    // Shown by hand first, as otherwise the hidden state after removeImage would prove nothing.
    b->marker->setVisible(true);
    b->removeImage();
    EXPECT_FALSE(b->marker->visible());
}

}  // namespace
