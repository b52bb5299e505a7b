/*
 * Checks the shell's timeline clips by what they show on given frames. Each test starts a
 * TestRuntime before it builds a clip, puts the clip on the stage and moves it with gotoAndStop or
 * gotoAndPlay. Animated clips then move on only as runtime.advance() passes time, which lets a
 * test look at the middle and the end of a run.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/library/AlertValidMsg.h"
#include "app/library/Let1.h"
#include "app/shell/Menus.h"
#include "app/shell/RatingIcons.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"
#include "support/TestRuntime.h"

namespace {

// Looks at direct children only, in child order, and gives null when none is a text field, so
// callers assert the result before using it.
std::shared_ptr<rt::TextField> firstText(const rt::Container& clip) {
    for (const auto& child : clip.children())
        if (auto t = std::dynamic_pointer_cast<rt::TextField>(child)) return t;
    return nullptr;
}

// Frames of Let1: the four conjuncts, then the six words labelled with their legacy texts.
TEST(ShellLibrary, Let1DrawsTheConjunctsAndWordsAsDevanagari) {
    TestRuntime runtime;
    struct Frame {
        int frame;
        const char* label;  // "" for the numbered conjunct frames
        const char* unicode;
    };
    const Frame frames[] = {
        {1, "", "क्ष"},
        {2, "", "त्र"},
        {3, "", "ज्ञ"},
        {4, "", "श्र"},
        {5, "{kf=;", "क्षत्रिय"},
        {6, "=h'kqy", "त्रिशूल"},
        {7, "f=dks.k", "त्रिकोण"},
        {8, "Kkuh", "ज्ञानी"},
        {9, "Jfed", "श्रमिक"},
        {10, "Jh", "श्री"},
    };
    auto let = std::make_shared<Let1>();
    runtime.stage().addChild(let);
    EXPECT_EQ(let->totalFrames(), 10);
    for (const auto& f : frames) {
        // An empty label selects the jump by number. Labelled frames are reached by their label,
        // which also proves that the label leads to the expected frame.
        if (*f.label) {
            EXPECT_EQ(let->frameOf(f.label), f.frame) << f.label;
            let->gotoAndStop(f.label);
        } else {
            let->gotoAndStop(f.frame);
        }
        // Fetched again after each jump, so the test holds whether a frame reuses its text field
        // or brings its own.
        auto glyph = firstText(*let);
        ASSERT_TRUE(glyph);
        EXPECT_EQ(glyph->displayText(), f.unicode) << "frame " << f.frame;
        EXPECT_GT(let->height(), 0);
    }
}

TEST(ShellLibrary, MenusShowsTheFourActivitiesFromTheLowestEntryUp) {
    TestRuntime runtime;
    auto menus = std::make_shared<Menus>();
    runtime.stage().addChild(menus);
    const char* labels[] = {"अक्षर सवारी", "गुब्बारे फोड़ो", "अक्षर बिंगो", "अक्षर सीखें"};
    EXPECT_EQ(menus->totalFrames(), 4);
    for (int f = 1; f <= 4; ++f) {
        menus->gotoAndStop(f);
        auto label = firstText(*menus);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->displayText(), labels[f - 1]) << "frame " << f;
        EXPECT_GT(label->textWidth(), 0);
        // The label has to fit inside the box, or a longer text would spill over its edge.
        EXPECT_LT(label->textWidth(), Menus::boxWidth);
    }
}

TEST(ShellLibrary, RatingIconsPopInOneAfterAnotherAndStop) {
    TestRuntime runtime;
    auto icons = std::make_shared<RatingIcons>();
    runtime.stage().addChild(icons);
    // iconScale() takes an icon index from 0 and a frame from 1, so the curve can be checked
    // without playing the clip. The first icon is still 0 on frame 2 and above 1 on frame 5; by
    // frame 13 all three have settled at 1.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RatingIcons::iconScale(i, 1), 0) << "closed";
    EXPECT_EQ(RatingIcons::iconScale(0, 2), 0);
    EXPECT_GT(RatingIcons::iconScale(0, 5), 1) << "overshoots";
    EXPECT_EQ(RatingIcons::iconScale(1, 4), 0) << "the second waits for frame 5";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RatingIcons::iconScale(i, 13), 1);

    runtime.advance(1000);
    EXPECT_EQ(icons->currentFrame(), 1) << "rests closed until played";
    icons->gotoAndPlay(2);
    runtime.advance(1000);
    EXPECT_EQ(icons->currentFrame(), RatingIcons::lastFrame);
    EXPECT_FALSE(icons->isPlaying());
    // Reads the scale the played clip really applied, not the one iconScale() computes.
    EXPECT_DOUBLE_EQ(icons->getChildByName("icon_3")->scaleX(), 1);
}

TEST(ShellLibrary, TheWrongAnswerMessageShakesFadesAndRestsAgain) {
    TestRuntime runtime;
    auto msg = std::make_shared<AlertValidMsg>();
    runtime.stage().addChild(msg);
    EXPECT_DOUBLE_EQ(msg->width(), 300);
    msg->gotoAndPlay(2);
    // A short step catches the message under way; the longer one below lets it run out.
    runtime.advance(34);
    EXPECT_GT(msg->currentFrame(), 1);
    runtime.advance(2000);
    // Unlike the rating icons, which stay on their last frame, the message returns to frame 1 and
    // stops there, ready to be played from frame 2 again.
    EXPECT_EQ(msg->currentFrame(), 1);
    EXPECT_FALSE(msg->isPlaying());
}

}  // namespace
