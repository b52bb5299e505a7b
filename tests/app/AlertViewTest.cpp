/*
 * Tests the alert dialog in its two modes: parentValidate() asks for the product of two digits,
 * and messages() shows given texts with two buttons. The fixture sets the device size and builds
 * dialogs whose YES and NO events raise two counters. Tests of the answers drive a dialog on the
 * stage with keys, typed text and taps, then compare those counters with the number of answers
 * expected so far.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/library/AlertNoBtn.h"
#include "app/library/AlertValidMsg.h"
#include "app/library/AlertYesBtn.h"
#include "app/model/Model.h"
#include "app/utils/Device.h"
#include "app/view/AlertView.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"
#include "support/TestRuntime.h"

namespace {

// The counters add up over all dialogs of one test; GoogleTest builds a new fixture for each test,
// so they start at 0. The listeners capture `this`, so a dialog must not send events after the
// fixture is gone.
class AlertViewTest : public ::testing::Test {
  protected:
    AlertViewTest() {
        Device::Width = 600;
        Device::Height = 1000;
    }
    // The size is static state, so it is reset to keep one test's values from reaching the next.
    ~AlertViewTest() override { Device::Width = Device::Height = 0; }

    std::shared_ptr<AlertView> dialog() {
        auto d = std::make_shared<AlertView>();
        d->addEventListener(AlertView::YES, [this](rt::Event&) { ++yes_; });
        d->addEventListener(AlertView::NO, [this](rt::Event&) { ++no_; });
        runtime_.stage().addChild(d);
        return d;
    }
    void click(const std::shared_ptr<rt::DisplayObject>& button) {
        // The middle of the bounds is tapped: x = 100 and w = 40 give 120.
        auto b = button->getBounds(nullptr);
        runtime_.tap(b.x + b.w / 2, b.y + b.h / 2);
    }
    TestRuntime runtime_;
    int yes_ = 0, no_ = 0;
};

TEST_F(AlertViewTest, CoversTheStageAndCentresThePanel) {
    // Set before the dialog is built, and different from the fixture's 1000, so a layout that
    // assumed that height would fail here.
    Device::Height = 1066;
    auto d = dialog();
    EXPECT_DOUBLE_EQ(d->bg->width(), 600);
    EXPECT_DOUBLE_EQ(d->bg->height(), 1066);
    EXPECT_DOUBLE_EQ(d->alert->x(), (600 - d->alert->width()) / 2);
    EXPECT_DOUBLE_EQ(d->alert->y(), (1066 - d->alert->height()) / 2);
    EXPECT_FALSE(d->ansTxt->visible());
    // Nothing beneath the dialog can be tapped.
    EXPECT_EQ(runtime_.stage().hitTarget(5, 5).get(), d->bg.get());
}

TEST_F(AlertViewTest, TheAnswerIsReadAsANumber) {
    struct Case {
        std::string (*answer)(int product);
        bool passes;
    };
    // The factors are not known in advance, so each case builds its answer from the product. For
    // 42 the answers are "42", "  42 ", "0x2a", "", "43", "42a" and "4 2"; the first three pass.
    const Case cases[] = {
        {[](int p) { return std::to_string(p); }, true},
        {[](int p) { return "  " + std::to_string(p) + " "; }, true},  // white space around it
        {[](int p) {
             char hex[16];
             std::snprintf(hex, sizeof hex, "0x%x", p);
             return std::string(hex);
         },
         true},                                      // the standard conversion reads hexadecimal too
        {[](int) { return std::string(); }, false},  // empty reads as 0, never a product of 1..9
        {[](int p) { return std::to_string(p + 1); }, false},
        {[](int p) { return std::to_string(p) + "a"; }, false},
        {[](int p) { return std::to_string(p / 10) + " " + std::to_string(p % 10); }, false},
    };
    int expectedYes = 0;
    for (const auto& c : cases) {
        auto d = dialog();
        d->parentValidate();
        const int product = static_cast<int>(d->factorA() * d->factorB());
        const std::string answer = c.answer(product);
        // Set directly because typing would not do: the field refuses a typed "x", as the next
        // test shows, and the hexadecimal case needs one.
        d->ansTxt->setText(answer);
        runtime_.key(rt::Event::KEY_ENTER);
        // Gives the message for a wrong answer time to move off frame 1, which is checked below.
        runtime_.advance(40);
        if (c.passes) ++expectedYes;
        // `yes_` runs on across the cases, so it must stay at 3 through the four failing ones.
        EXPECT_EQ(yes_, expectedYes) << '"' << answer << "\" for " << product;
        if (!c.passes) {
            EXPECT_GT(d->validMsg->currentFrame(), 1) << '"' << answer << '"';
            EXPECT_EQ(d->ansTxt->text(), answer) << "the typed answer stays";
        }
        // Takes the finished dialog away so that the next case's Enter meets only its own.
        runtime_.stage().removeChild(d.get());
    }
    EXPECT_EQ(no_, 0);
}

TEST_F(AlertViewTest, TypedDigitsAndEnterPassTheCheck) {
    auto d = dialog();
    d->parentValidate();
    // parentValidate() has already focused the answer field, so typing needs no tap first.
    EXPECT_EQ(runtime_.stage().focus(), d->ansTxt);
    EXPECT_EQ(d->titleTxt->text(), "Parents Zone!!");
    const int a = static_cast<int>(d->factorA()), b = static_cast<int>(d->factorB());
    EXPECT_EQ(d->txt->text(), "To Confirm you are a Parent or Grown Up, Please enter " + std::to_string(a) +
                                  "x" + std::to_string(b) + " in the box below.");
    EXPECT_EQ(d->yesBtn->currentLabel(), "grow");
    EXPECT_EQ(d->noBtn->currentLabel(), "cancel");

    runtime_.stage().textInput("x");  // only digits and blanks are taken
    runtime_.tap(20, 20);             // a press on the backdrop leaves the answer focused
    EXPECT_EQ(runtime_.stage().focus(), d->ansTxt);
    runtime_.stage().textInput(std::to_string(a * b));
    // Equality with the bare product also proves that the "x" typed earlier left nothing behind.
    EXPECT_EQ(d->ansTxt->text(), std::to_string(a * b));
    // The button leads to the same check as Enter does in the test above.
    click(d->yesBtn);
    EXPECT_EQ(yes_, 1);
    // Factors stay for the dialog's life and are digits 1 to 9.
    EXPECT_GE(a, 1);
    EXPECT_LE(a, 9);
    EXPECT_GE(b, 1);
    EXPECT_LE(b, 9);
}

TEST_F(AlertViewTest, APacksOwnTextsAndDigitsAskTheCheck) {
    // The content is set before the dialogs are built, and both of them take their title, question
    // and digits from it.
    Model::setContent(Model::parse(R"(<App><Texts>
        <Text name="ParentsTitle">बड़ों के लिए</Text>
        <Text name="ParentsQuestion">{a} × {b} कितना होता है?</Text>
        <Text name="Digits">०१२३४५६७८९</Text>
      </Texts></App>)"));
    const auto inDevanagari = [](int n) {
        // Each digit is a string because it takes three bytes in UTF-8.
        static const char* d[] = {"०", "१", "२", "३", "४", "५", "६", "७", "८", "९"};
        // Two places are enough, since the largest product is 9 * 9 = 81; 42 becomes "४२".
        return n >= 10 ? std::string(d[n / 10]) + d[n % 10] : std::string(d[n]);
    };
    int expectedYes = 0;
    for (bool devanagari : {false, true}) {
        auto d = dialog();
        d->parentValidate();
        const int a = static_cast<int>(d->factorA()), b = static_cast<int>(d->factorB());
        EXPECT_EQ(d->titleTxt->text(), "बड़ों के लिए");
        EXPECT_EQ(d->titleTxt->font(), "Devanagari");
        // With factors 4 and 7 the question begins "४ × ७": the placeholders are filled with the
        // pack's own digits.
        EXPECT_EQ(d->txt->text(), inDevanagari(a) + " × " + inDevanagari(b) + " कितना होता है?");
        // Typed in either digit set, the product passes.
        runtime_.stage().textInput(devanagari ? inDevanagari(a * b) : std::to_string(a * b));
        runtime_.key(rt::Event::KEY_ENTER);
        EXPECT_EQ(yes_, ++expectedYes) << (devanagari ? "Devanagari digits" : "ASCII digits");
        runtime_.stage().removeChild(d.get());
    }
    // The content outlives the fixture, so it is cleared for later tests. The EXPECT checks above
    // do not leave the test when they fail, so this line is still reached.
    Model::setContent(nullptr);
}

TEST_F(AlertViewTest, FactorsAreFreshDigitsForEveryCheck) {
    bool seen[10] = {};
    // 200 dialogs give 400 factors. If the digits are drawn evenly, the chance that a given one
    // never appears is (8/9)^400, far below one in a billion.
    for (int i = 0; i < 200; ++i) {
        auto d = std::make_shared<AlertView>();
        d->parentValidate();
        for (double f : {d->factorA(), d->factorB()}) {
            // ASSERT rather than EXPECT, because the factor indexes `seen` below and a value out
            // of range must end the test first.
            ASSERT_GE(f, 1);
            ASSERT_LE(f, 9);
            // Rejects fractions: 3.5 would be cast to 3 and differ.
            ASSERT_EQ(f, static_cast<int>(f));
            seen[static_cast<int>(f)] = true;
        }
    }
    for (int digit = 1; digit <= 9; ++digit) EXPECT_TRUE(seen[digit]) << digit;
}

TEST_F(AlertViewTest, PlainModeAnswersAtOnceAndIgnoresEnter) {
    auto d = dialog();
    d->messages("WARNING!", "Do you want to exit the game?", "YES", "CANCEL");
    EXPECT_EQ(d->titleTxt->text(), "WARNING!");
    EXPECT_EQ(d->txt->text(), "Do you want to exit the game?");
    EXPECT_EQ(d->yesBtn->currentLabel(), "yes");
    // In this mode the button stays on its first frame, while the check shows "cancel".
    EXPECT_EQ(d->noBtn->currentFrame(), 1);
    EXPECT_FALSE(d->ansTxt->visible());
    d->ansTxt->setText("not a number");
    runtime_.stage().setFocus(d->ansTxt);
    runtime_.key(rt::Event::KEY_ENTER);
    EXPECT_EQ(yes_, 0) << "Enter belongs to the grown-up check only";
    // The field still holds text that is no number, yet YES is sent: plain mode does not consult
    // the answer.
    click(d->yesBtn);
    EXPECT_EQ(yes_, 1);
}

TEST_F(AlertViewTest, NoAnswersNoInEitherMode) {
    auto check = dialog();
    check->parentValidate();
    // An empty answer would fail the check, so the message staying on frame 1 shows that the no
    // button skips it.
    check->ansTxt->setText("");
    click(check->noBtn);
    EXPECT_EQ(no_, 1);
    EXPECT_EQ(yes_, 0);
    EXPECT_EQ(check->validMsg->currentFrame(), 1) << "no check on the no button";
    runtime_.stage().removeChild(check.get());

    auto plain = dialog();
    plain->messages("FEEDBACK!", "message", "OK", "Later");
    click(plain->noBtn);
    // The counter still holds the first dialog's answer, so this one brings it to 2.
    EXPECT_EQ(no_, 2);
}

}  // namespace
