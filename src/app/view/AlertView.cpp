/*
 * Builds a modal dialog once, with the parts of both its modes, and lets messages() or
 * parentValidate() fill in the texts and choose the mode. The validation_ flag is the shared
 * state: it decides whether onYes() checks the typed product first and whether the focus listeners
 * act. The yes button and the Enter key both end in onYes(), the no button in onNo(), and these
 * only dispatch an event, so the dialog stays on screen until its owner removes it.
 */
#include "app/view/AlertView.h"

#include <cmath>

#include "app/library/AlertNoBtn.h"
#include "app/library/AlertValidMsg.h"
#include "app/library/AlertYesBtn.h"
#include "app/library/PlainArt.h"
#include "app/model/Model.h"
#include "app/utils/Device.h"
#include "runtime/app/Runtime.h"
#include "runtime/display/Drawing.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"

namespace {

constexpr rt::Color ink = 0x3d2b1f;

std::shared_ptr<rt::TextField> field(const char* name, double x, double y, double w, double h, double size,
                                     rt::Color color) {
    auto f = std::make_shared<rt::TextField>();
    f->setName(name);
    f->setFont("CeesHand");
    f->setSize(size);
    f->setColor(color);
    f->setAlign(rt::TextField::Align::center);
    f->setX(x);
    f->setY(y);
    f->setWidth(w);
    f->setHeight(h);
    return f;
}

std::string digitText(double value) {
    return Model::digits(static_cast<long long>(value));
}

// Replaces the first occurrence only and returns the text unchanged when the mark is absent, so a
// translated question without a placeholder still shows.
std::string replaced(std::string text, const std::string& mark, const std::string& with) {
    if (auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), with);
    return text;
}

}  // namespace

AlertView::AlertView() {
    // Without its artwork the dialog is drawn plainly, so that it still covers the screen and can
    // be answered.
    bg = artOrPlain("Assets/Library/AlertView_bg.svg", 600, 1000, 0x1B2A4A, 0.45, 0);
    bg->setName("bg");
    addChild(bg);

    alert = std::make_shared<rt::Container>();
    alert->setName("alert");
    if (auto panel = rt::Drawing::fromLibrary("Assets/Library/AlertView_panel.svg"); panel->laidOut()) {
        alert->addChild(panel);
    } else {
        // The title band and the body the texts were placed for.
        auto plain = std::make_shared<rt::Shape>();
        plain->fillRect({0, 0, 520, 480}, 0xFFF7E0, 1, 28);
        plain->fillRect({0, 0, 520, 88}, 0xF4900C, 1, 28);
        alert->addChild(plain);
    }
    titleTxt = field("titleTxt", 40, 18, 440, 64, 34, 0xffffff);
    titleTxt->setBold(true);
    alert->addChild(titleTxt);
    txt = field("txt", 36, 104, 448, 156, 22, ink);
    txt->setMultiline(true);
    alert->addChild(txt);
    answerBox_ = artOrPlain("Assets/Library/AlertView_ansTxt.svg", 200, 56, 0xFFFFFF, 1, 12);
    answerBox_->setX(160);
    answerBox_->setY(270);
    alert->addChild(answerBox_);
    ansTxt = field("ansTxt", 172, 276, 176, 44, 32, ink);
    ansTxt->setType(rt::TextFieldType::input);
    // The pack's own digits too: the answer may be typed in either set.
    ansTxt->restrict = "0123456789 " + Model::uiText("Digits", "");
    ansTxt->setMaxChars(8);
    alert->addChild(ansTxt);
    validMsg = std::make_shared<AlertValidMsg>();
    validMsg->setName("validMsg");
    validMsg->setX(110);
    validMsg->setY(332);
    alert->addChild(validMsg);
    yesBtn = std::make_shared<AlertYesBtn>();
    yesBtn->setName("yesBtn");
    yesBtn->setX(50);
    yesBtn->setY(388);
    alert->addChild(yesBtn);
    noBtn = std::make_shared<AlertNoBtn>();
    noBtn->setName("noBtn");
    noBtn->setX(280);
    noBtn->setY(388);
    alert->addChild(noBtn);
    addChild(alert);

    // The answer field and its box start hidden; parentValidate() is what shows them.
    ansTxt->setVisible(false);
    answerBox_->setVisible(false);
    yesBtn->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) { onYes(); }));
    noBtn->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) { onNo(); }));
    bg->setWidth(Device::Width);
    bg->setHeight(Device::Height);
    // Centring comes after all children are added, because the width and height of the container
    // follow from its content. A dialog 520 wide on a stage 600 wide lands at x = 40.
    alert->setX((Device::Width - alert->width()) / 2);
    alert->setY((Device::Height - alert->height()) / 2);
    stop();
}

void AlertView::messages(const std::string& title, const std::string& message, const std::string&,
                         const std::string&) {
    // With the flag off, onYes() reports YES without looking at the answer field.
    validation_ = false;
    Model::showText(*titleTxt, title);
    Model::showText(*txt, message);
    yesBtn->gotoAndStop("yes");
    noBtn->gotoAndStop("cancel");
}

void AlertView::parentValidate() {
    validation_ = true;
    ansTxt->setVisible(true);
    answerBox_->setVisible(true);
    Model::showUiText(*titleTxt, "ParentsTitle", "Parents Zone!!");
    auto& runtime = rt::Runtime::get();
    // Rounding up spreads the draw over the digits to 9: a draw of 0.5 gives ceil(4.5) = 5. Each
    // call replaces both factors, and onYes() compares with the latest pair.
    a_ = std::ceil(9 * runtime.random());
    b_ = std::ceil(9 * runtime.random());
    std::string question = Model::uiText(
        "ParentsQuestion", "To Confirm you are a Parent or Grown Up, Please enter {a}x{b} in the box below.");
    // The inner call fills {a} first, then the outer one {b}: with 3 and 4, "{a}x{b}" becomes
    // "3x{b}" and then the full question, its numbers written by digitText.
    Model::showText(*txt, replaced(replaced(question, "{a}", digitText(a_)), "{b}", digitText(b_)));
    yesBtn->gotoAndStop("grow");
    noBtn->gotoAndStop("cancel");
    // A repeated call draws new factors but must not attach these listeners again, or one Enter
    // would run onYes() twice. They stay attached for good, so the focus handlers test validation_
    // before they act.
    if (!enterAttached_) {
        enterAttached_ = true;
        ansTxt->addEventListener(rt::Event::KEY_DOWN, guard([this](rt::Event& e) {
                                     if (e.key == rt::Event::KEY_ENTER) onYes();
                                 }));
        // The answer takes typing as soon as the dialog shows, without a tap on the field first.
        addEventListener(rt::Event::ADDED_TO_STAGE, guard([this](rt::Event&) {
                             if (auto* s = stage(); s && validation_) s->setFocus(ansTxt);
                         }));
        // A press on the panel or the backdrop would take the focus away; the answer keeps it.
        addEventListener(rt::Event::MOUSE_DOWN, guard([this](rt::Event&) {
                             if (auto* s = stage(); s && validation_) s->setFocus(ansTxt);
                         }));
    }
    // Covers a dialog that is already on the stage; one that is added later gets its focus from
    // the ADDED_TO_STAGE listener.
    if (auto* s = stage()) s->setFocus(ansTxt);
}

void AlertView::onYes() {
    // The typed digits are converted to ASCII before they are read as a number, so either digit
    // set can answer. For 3 and 4 only 12 passes; a wrong answer plays the message clip and
    // returns without an event, which leaves the dialog open for another try.
    if (validation_ && Model::number(Model::asciiDigits(ansTxt->text())) != a_ * b_) {
        validMsg->gotoAndPlay(2);
        return;
    }
    dispatchEvent(YES);
}

void AlertView::onNo() {
    dispatchEvent(NO);
}
