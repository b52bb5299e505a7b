/*
 * Draws one menu entry as a rounded plate with a centred white label, filled from a table row
 * chosen by frame number. Row 0 is frame 1, and the table's length sets the frame count. The
 * constructor builds plate and label once, and showFrame redraws them.
 */
#include "app/shell/Menus.h"

#include <algorithm>
#include <array>

#include "runtime/display/Shape.h"
#include "runtime/display/TextField.h"

namespace {

struct Entry {
    const char* label;
    rt::Color color;
};

constexpr std::array<Entry, 4> entries = {{
    {"अक्षर सवारी", 0x7bc042},  // letter ride
    {"गुब्बारे फोड़ो", 0x099acc},  // balloon popping
    {"अक्षर बिंगो", 0xf37e20},   // letter bingo
    {"अक्षर सीखें", 0xe51b86},    // learn the letters
}};

}  // namespace

Menus::Menus() : rt::Clip(static_cast<int>(entries.size())) {
    plate_ = std::make_shared<rt::Shape>();
    addChild(plate_);
    label_ = std::make_shared<rt::TextField>();
    label_->setFont("KrutiDev");
    label_->setSize(36);
    label_->setColor(0xffffff);
    label_->setAlign(rt::TextField::Align::center);
    label_->setWidth(boxWidth);
    label_->setHeight(boxHeight);
    addChild(label_);
    setMouseChildren(false);
    gotoAndStop(1);
}

const char* Menus::label(int frame) {
    // A frame outside the table gives an empty text here, while showFrame clamps it to the nearest
    // entry.
    if (frame < 1 || frame > static_cast<int>(entries.size())) return "";
    return entries[frame - 1].label;
}

void Menus::showFrame(int frame) {
    const Entry& entry = entries[std::clamp(frame, 1, static_cast<int>(entries.size())) - 1];
    plate_->clear();
    plate_->fillRect({0, 4, boxWidth, boxHeight}, 0x000000, 0.18, 20);
    plate_->fillRect({0, 0, boxWidth, boxHeight}, entry.color, 1, 20);
    label_->setText(entry.label);
    // Measured after setText because the height depends on the text: 40 gives (70 - 40) / 2 - 2 =
    // 13.
    label_->setY((boxHeight - label_->textHeight()) / 2 - 2);
    label_->setHeight(label_->textHeight() + 2 * rt::TextField::gutter);
}
