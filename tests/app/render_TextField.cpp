/*
 * Checks the text field's measuring, box fitting, wrapping, font-dependent conversion and typing.
 * Each test first makes a TestRuntime and keeps it while it works with fields. The expected sizes
 * are mostly relations between fields, or between a field's box and its own text, not fixed pixel
 * counts, so they do not depend on the exact glyph widths of a font. Setters change the field and
 * the measuring methods are then asked for the result, sometimes only after several changes in a
 * row.
 */
#include <gtest/gtest.h>

#include "runtime/display/TextField.h"
#include "support/TestRuntime.h"

namespace {

// Leaves auto size, margins and type at their defaults; tests that need others set them
// afterwards.
std::shared_ptr<rt::TextField> field(const std::string& text, double size,
                                     const std::string& font = "SourceSans") {
    auto f = std::make_shared<rt::TextField>();
    f->setFont(font);
    f->setSize(size);
    f->setText(text);
    return f;
}

TEST(TextField, MeasuresGrowWithTextAndSize) {
    TestRuntime t;
    auto shortText = field("ab", 20), longText = field("abcdef", 20), bigger = field("ab", 40);
    EXPECT_GT(shortText->textWidth(), 0);
    EXPECT_GT(longText->textWidth(), shortText->textWidth() * 2);
    // Twice the size need not give exactly twice the width: anything from 1.8 to 2.2 times passes.
    EXPECT_NEAR(bigger->textWidth(), shortText->textWidth() * 2, shortText->textWidth() * 0.2);
    EXPECT_GT(bigger->textHeight(), shortText->textHeight() * 1.7);
    EXPECT_EQ(field("", 20)->textWidth(), 0);
}

TEST(TextField, EveryFontNameMeasures) {
    TestRuntime t;
    for (const char* font : {"SourceSans", "MyriadPro", "CeesHand", "KrutiDev", "SomethingElse"}) {
        EXPECT_GT(field("ab", 24, font)->textWidth(), 0) << font;
    }
}

TEST(TextField, AutoSizeLeftFitsTheBoxToTheTextFromItsLeftEdge) {
    TestRuntime t;
    auto f = field("Hello", 30);
    f->setX(50);
    f->setLeftMargin(5);
    f->setRightMargin(7);
    EXPECT_DOUBLE_EQ(f->width(), 100);  // the box stays until asked to follow the text
    f->setAutoSize(rt::AutoSize::left);
    // The box is the text plus 4 plus both margins, 16 more than the text in all; the height gets
    // the 4 only.
    EXPECT_DOUBLE_EQ(f->width(), f->textWidth() + 4 + 5 + 7);
    EXPECT_DOUBLE_EQ(f->height(), f->textHeight() + 4);
    double before = f->width();
    f->setText("Hello there");
    EXPECT_GT(f->width(), before);
    EXPECT_DOUBLE_EQ(f->x(), 50);
    f->setScaleX(2);
    // The scale applies to the whole box, margins included, and not just to the text.
    EXPECT_DOUBLE_EQ(f->width(), 2 * (f->textWidth() + 16));
    // Set up by several setters before anyone looks, it fits the text as they left it.
    f->setText("Hi");
    f->setSize(60);
    f->setFont("CeesHand");
    EXPECT_DOUBLE_EQ(f->width(), 2 * (f->textWidth() + 16));
    // No longer following, it keeps the box of the text it followed last.
    f->setText("Hi there");
    f->setAutoSize(rt::AutoSize::none);
    f->setText("x");
    // The expected width comes from a new field with the text, size and font that were in force
    // when following stopped; "x" must not shrink the box.
    EXPECT_DOUBLE_EQ(f->width(), 2 * (field("Hi there", 60, "CeesHand")->textWidth() + 16));
}

TEST(TextField, MultilineWrapsAtTheBoxWidth) {
    TestRuntime t;
    auto f = field("one two three four five six seven", 20);
    double oneLine = f->textHeight();
    double fullWidth = f->textWidth();
    // Half of the one-line width forces at least two lines once multiline is on.
    f->setWidth(fullWidth / 2);
    f->setMultiline(true);
    EXPECT_GE(f->textHeight(), oneLine * 2);
    EXPECT_LE(f->textWidth(), fullWidth / 2);
    f->setAutoSize(rt::AutoSize::left);
    EXPECT_DOUBLE_EQ(f->width(), fullWidth / 2);  // width kept, height follows
    EXPECT_DOUBLE_EQ(f->height(), f->textHeight() + 4);
}

TEST(TextField, KrutiDevTextIsShapedAsUnicode) {
    TestRuntime t;
    auto f = field("ge] rqe", 24, "KrutiDev");
    EXPECT_EQ(f->text(), "ge] rqe");
    // The font decides how the stored characters are read: in KrutiDev the "]" becomes a comma.
    // text() keeps what was set, so changing the font back shows it unconverted.
    EXPECT_EQ(f->displayText(), "\u0939\u092e, \u0924\u0941\u092e");
    f->setFont("SourceSans");
    EXPECT_EQ(f->displayText(), "ge] rqe");
}

TEST(TextField, InkBoundsHoldTheGlyphsNotTheLine) {
    TestRuntime t;
    // "x" has neither ascender nor descender; "Éy" has both; a blank draws nothing.
    auto low = field("x", 100), tall = field("\u00c9y", 100), conjunct = field("क्ष", 100, "Devanagari");
    for (auto* f : {low.get(), tall.get(), conjunct.get()}) {
        f->setAutoSize(rt::AutoSize::left);
        // The ink rectangle is measured from the box's corner, so it must lie between 0 and the
        // box's width and height.
        rt::Rect ink = f->inkBounds(), box = f->contentBounds();
        SCOPED_TRACE(f->text());
        EXPECT_GT(ink.h, 10);
        EXPECT_LT(ink.h, box.h) << "the line is taller than its glyphs";
        EXPECT_GE(ink.x, 0);
        EXPECT_GE(ink.y, 0);
        EXPECT_LE(ink.x + ink.w, box.w);
        EXPECT_LE(ink.y + ink.h, box.h);
    }
    EXPECT_GT(tall->inkBounds().h, low->inkBounds().h * 1.8);
    // Scaled with the size; measured by its ink, a field's bounds are its ink.
    auto half = field("\u00c9y", 50);
    EXPECT_NEAR(half->inkBounds().h, tall->inkBounds().h / 2, 1);
    // From here on height() gives the ink height instead of the line's.
    tall->setMeasuredByInk(true);
    EXPECT_DOUBLE_EQ(tall->height(), tall->inkBounds().h);
    EXPECT_TRUE(field(" ", 100)->inkBounds().empty());
}

TEST(TextField, InputTakesTypedTextWithinItsLimits) {
    TestRuntime t;
    auto f = std::make_shared<rt::TextField>();
    int changes = 0;
    f->addEventListener(rt::Event::CHANGE, [&](rt::Event&) { ++changes; });
    f->insertText("12");
    EXPECT_EQ(f->text(), "") << "a dynamic field takes no typing";

    f->setType(rt::TextFieldType::input);
    f->restrict = "0-9";
    f->setMaxChars(3);
    f->insertText("1a2");
    EXPECT_EQ(f->text(), "12");
    f->insertText("345");
    // With "12" present and a limit of 3 there is room for one character, so "345" is cut to "3".
    EXPECT_EQ(f->text(), "123");
    // One CHANGE for each insertion that alters the text, not one per character; the typing
    // refused by the dynamic field sent none.
    EXPECT_EQ(changes, 2);
    f->deleteBackward();
    EXPECT_EQ(f->text(), "12");
    f->insertText("x");
    EXPECT_EQ(changes, 3) << "refused characters change nothing";

    // A leading ^ turns the list round: a to c are refused and everything else is let in.
    f->restrict = "^a-c";
    f->setText("");
    f->insertText("abcdé");
    EXPECT_EQ(f->text(), "dé");
    f->deleteBackward();
    EXPECT_EQ(f->text(), "d") << "deletes a whole character, not a byte";
    f->deleteBackward();
    // The field is already empty here, and deleting again must leave it so.
    f->deleteBackward();
    EXPECT_EQ(f->text(), "");
}

}  // namespace

namespace {

TEST(TextField, DevanagariIsShapedIntoConjuncts) {
    TestRuntime t;
    // क्ष is one glyph; unshaped it would be क, a visible halant and ष side by side.
    double conjunct = field("{k", 40, "KrutiDev")->textWidth();
    // Measured in separate fields, so shaping cannot join the parts.
    double parts = field("D", 40, "KrutiDev")->textWidth() + field("\"k", 40, "KrutiDev")->textWidth();
    EXPECT_GT(conjunct, 0);
    EXPECT_LT(conjunct, parts * 0.9);
}

}  // namespace
