#include "app/library/Let1.h"

#include <array>

#include "runtime/display/TextField.h"

namespace {

struct Frame {
    const char* legacy;   // the content's text for it, and the label of a word frame
    const char* unicode;  // what the frame shows
};

// Frames 1 to 4: the conjuncts; frames 5 to 10: the words, each labelled with its legacy text.
constexpr std::array<Frame, 10> frames = {{
    {"{k", "क्ष"},
    {"=", "त्र"},
    {"K", "ज्ञ"},
    {"J", "श्र"},
    {"{kf=;", "क्षत्रिय"},
    {"=h'kqy", "त्रिशूल"},  // the legacy text reads त्रीशुल; the frame shows the word
    {"f=dks.k", "त्रिकोण"},
    {"Kkuh", "ज्ञानी"},
    {"Jfed", "श्रमिक"},
    {"Jh", "श्री"},
}};
constexpr int firstWord = 5;

}  // namespace

Let1::Let1() : rt::Clip(static_cast<int>(frames.size())) {
    glyph_ = std::make_shared<rt::TextField>();
    glyph_->setName("glyph");
    // The Devanagari face; Unicode text passes the legacy conversion unchanged.
    glyph_->setFont("KrutiDev");
    glyph_->setSize(100);
    glyph_->setColor(0xffffff);
    glyph_->setAutoSize(rt::AutoSize::left);
    glyph_->setMeasuredByInk(true);
    addChild(glyph_);
    for (int f = firstWord; f <= static_cast<int>(frames.size()); ++f) setLabel(f, frames[f - 1].legacy);
    gotoAndStop(1);
}

const char* Let1::legacyText(int frame) {
    if (frame < 1 || frame > static_cast<int>(frames.size())) return "";
    return frames[frame - 1].legacy;
}

int Let1::conjunctFrame(const std::string& legacy) {
    for (int f = 1; f < firstWord; ++f)
        if (legacy == frames[f - 1].legacy) return f;
    return 0;
}

void Let1::setGlyph(rt::Color color, double ringWidth, rt::Color ringColor) {
    glyph_->setColor(color);
    glyph_->setOutline(ringWidth, ringColor);
}

void Let1::showFrame(int frame) {
    if (frame < 1 || frame > static_cast<int>(frames.size())) return;
    glyph_->setText(frames[frame - 1].unicode);
    glyph_->setX(-glyph_->inkBounds().x);
}
