#include "app/library/Let1.h"

#include <array>

#include "runtime/display/TextField.h"

namespace {

// Frames 1 to 4: the conjuncts; frames 5 to 10: the words, each labelled with its own text.
constexpr std::array<const char*, 10> frames = {"{k",     "=",       "K",    "J",    "{kf=;",
                                                "=h'kqy", "f=dks.k", "Kkuh", "Jfed", "Jh"};
constexpr int firstWord = 5;

}  // namespace

Let1::Let1() : rt::Clip(static_cast<int>(frames.size())) {
    glyph_ = std::make_shared<rt::TextField>();
    glyph_->setName("glyph");
    glyph_->setFont("KrutiDev");
    glyph_->setSize(100);
    glyph_->setColor(0xffffff);
    glyph_->setAutoSize(rt::AutoSize::left);
    addChild(glyph_);
    for (int f = firstWord; f <= static_cast<int>(frames.size()); ++f) setLabel(f, frames[f - 1]);
    gotoAndStop(1);
}

const char* Let1::legacyText(int frame) {
    if (frame < 1 || frame > static_cast<int>(frames.size())) return "";
    return frames[frame - 1];
}

void Let1::showFrame(int frame) {
    glyph_->setText(legacyText(frame));
}
