/*
 * Draws a labelled button whose constructor fixes its size, whose setLit repaints face and text,
 * and whose setLabel only lays out the text again, since the face does not depend on it.
 */
#include "app/corner/CornerButton.h"

#include "app/utils/Script.h"
#include "runtime/display/Shape.h"
#include "runtime/display/TextField.h"

namespace {

constexpr rt::Color plainFace = 0xffffff;
constexpr rt::Color litFace = 0x2e7d32;
constexpr rt::Color plainText = 0x2e2c7b;
constexpr rt::Color litText = 0xffffff;
constexpr double labelSize = 26;

}  // namespace

CornerButton::CornerButton(std::string name, double width, double height)
    : width_(width),
      height_(height),
      face_(std::make_shared<rt::Shape>()),
      text_(std::make_shared<rt::TextField>()) {
    setName(std::move(name));
    setMouseChildren(false);
    addChild(face_);
    text_->setSize(labelSize);
    text_->setAlign(rt::TextField::Align::center);
    text_->setMouseEnabled(false);
    addChild(text_);
    paint();
}

void CornerButton::setLabel(const std::string& label) {
    label_ = label;
    text_->setFont(Script::fontFor(label, "SourceSans"));
    text_->setText(label);
    text_->setX(4);
    text_->setWidth(width_ - 8);
    // Font, text and width are set first, because the measured height depends on them; the
    // vertical centring then uses that height.
    text_->setHeight(text_->textHeight() + 4);
    text_->setY((height_ - text_->height()) / 2);
}

void CornerButton::setLit(bool lit) {
    lit_ = lit;
    paint();
}

void CornerButton::paint() {
    face_->clear();
    face_->fillRect({0, 0, width_, height_}, plainText, 1, 16);
    // Drawn over the larger rectangle and inset by 3, it leaves a 3-pixel border in the dark
    // colour, lit or not.
    face_->fillRect({3, 3, width_ - 6, height_ - 6}, lit_ ? litFace : plainFace, 1, 14);
    text_->setColor(lit_ ? litText : plainText);
}
