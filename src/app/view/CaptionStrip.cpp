/*
 * Draws a caption as a dark band with one or two centred texts, anchored to the bottom edge of the
 * stage. Each call of show() lays everything out again from the measured text heights, and a null
 * caption hides the strip.
 */
#include "app/view/CaptionStrip.h"

#include <algorithm>

#include "app/utils/Device.h"
#include "app/utils/Script.h"
#include "runtime/display/Shape.h"
#include "runtime/display/TextField.h"

namespace {

constexpr double margin = 16;
constexpr double textSize = 28;
constexpr double detailSize = 22;
constexpr rt::Color bandColor = 0x1a1a2e;

std::shared_ptr<rt::TextField> line(double size) {
    auto field = std::make_shared<rt::TextField>();
    field->setSize(size);
    field->setColor(0xffffff);
    field->setAlign(rt::TextField::Align::center);
    field->setMultiline(true);
    field->setMouseEnabled(false);
    return field;
}

}  // namespace

CaptionStrip::CaptionStrip()
    : band_(std::make_shared<rt::Shape>()), text_(line(textSize)), detail_(line(detailSize)) {
    setName("captionStrip");
    setMouseEnabled(false);
    setMouseChildren(false);
    text_->setName("captionTxt");
    detail_->setName("captionDetail");
    addChild(band_);
    addChild(text_);
    addChild(detail_);
    setVisible(false);
}

void CaptionStrip::show(const Captions::Caption* caption) {
    if (!caption) {
        setVisible(false);
        return;
    }
    const double W = Device::Width, H = Device::Height;
    const double inner = W - 2 * margin;
    // Font and width are set before the height is read, because both decide where the lines wrap
    // and so how tall the text gets.
    text_->setFont(Script::fontFor(caption->text, "CeesHand"));
    text_->setX(margin);
    text_->setWidth(inner);
    text_->setText(caption->text);
    text_->setHeight(text_->textHeight() + 4);
    double height = text_->height();
    // The detail line is optional; without it the field is hidden and adds nothing to the height.
    detail_->setVisible(!caption->detail.empty());
    if (!caption->detail.empty()) {
        detail_->setFont(Script::fontFor(caption->detail, "SourceSans"));
        detail_->setX(margin);
        detail_->setWidth(inner);
        detail_->setText(caption->detail);
        detail_->setHeight(detail_->textHeight() + 4);
        height += detail_->height();
    }
    // At most a third of the stage, however long the line.
    height = std::min(height + 2 * margin / 2, H / 3);
    // Half a margin lies above the text and half below. A text field 38 high without detail makes
    // a band of 38 + 16 = 54, so on a stage 1000 high the band starts at 946 and the text at 954.
    const double top = H - height;
    // The previous caption's band has to go first, as its height may differ.
    band_->clear();
    band_->fillRect({0, 0, W, height}, bandColor, 0.8);
    band_->setY(top);
    text_->setY(top + margin / 2);
    detail_->setY(text_->y() + text_->height());
    setVisible(true);
}
