/*
 * Keeps a text field's content, style and box, and handles typed input. Setters only mark the
 * measurement and an automatically sized box as stale; measure and settleBox bring them up to date
 * when a size is asked for. Text is stored as given and converted for display by displayText, on
 * which both kinds of measurement rest. Typing goes through the restrict pattern and length limit
 * into setText, followed by one CHANGE event.
 */
#include "runtime/display/TextField.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "runtime/core/Services.h"
#include "runtime/display/Stage.h"
#include "runtime/render/Renderer.h"
#include "runtime/text/FontLibrary.h"
#include "runtime/text/KrutiDev.h"
#include "runtime/text/TextLayout.h"

namespace rt {

namespace {
// The result tells the caller whether anything differed, so an unchanged value causes no new
// measurement.
template <class T>
bool assign(DisplayObject& self, T& field, T value) {
    if (field == value) return false;
    field = std::move(value);
    self.changed();
    return true;
}

// Start of the last UTF-8 code point of `s`.
size_t lastCodePoint(const std::string& s) {
    size_t i = s.size();
    while (i > 0) {
        --i;
        // Bytes of the form 10xxxxxx continue a character, so the search stops at the first other
        // byte: for 61 C3 A9 it returns 1. An empty string gives 0.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) break;
    }
    return i;
}

std::vector<char32_t> codePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length, and an invalid one counts as a single character. E2 82
        // AC has length 3 and decodes to 0x20AC. A sequence cut off at the end uses the bytes that
        // are there.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        char32_t c = len == 1 ? b : b & (0x7F >> len);
        for (int k = 1; k < len && i + k < s.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(c);
        i += len;
    }
    return out;
}

size_t codePointCount(const std::string& s) {
    size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}
}  // namespace

TextField::TextField() = default;

void TextField::setOutline(double width, Color color) {
    width = std::max(0.0, width);
    // Compared before either field is stored, so changing both requests one update. The text
    // measurement does not involve the outline, so no relayout is needed.
    bool changed = width != outlineWidth_ || color != outlineColor_;
    outlineWidth_ = width;
    outlineColor_ = color;
    if (changed) this->changed();
}

void TextField::setText(std::string text) {
    if (!assign(*this, text_, std::move(text))) return;
    // The display form depends on both text and font, so setFont resets it too; the other setters
    // leave it valid.
    displayValid_ = false;
    relayout();
}

void TextField::setFont(std::string font) {
    if (!assign(*this, font_, std::move(font))) return;
    displayValid_ = false;
    relayout();
}

void TextField::setSize(double size) {
    if (assign(*this, size_, size)) relayout();
}
void TextField::setColor(Color c) {
    assign(*this, color_, c);
}
void TextField::setBackground(bool on) {
    assign(*this, background_, on);
}
void TextField::setBackgroundColor(Color c) {
    assign(*this, backgroundColor_, c);
}
void TextField::setBorder(bool on) {
    assign(*this, border_, on);
}
void TextField::setLeftMargin(double m) {
    if (assign(*this, leftMargin_, m)) relayout();
}
void TextField::setRightMargin(double m) {
    if (assign(*this, rightMargin_, m)) relayout();
}
void TextField::setAlign(Align a) {
    assign(*this, align_, a);
}
void TextField::setBold(bool b) {
    if (assign(*this, bold_, b)) relayout();
}
void TextField::setAutoSize(AutoSize a) {
    settleBox();  // as the text was while it followed
    if (assign(*this, autoSize_, a)) relayout();
}
void TextField::setMultiline(bool m) {
    // Settles a pending box under the old wrapping mode, since the mode decides whether the width
    // follows the text.
    settleBox();
    if (assign(*this, multiline_, m)) relayout();
}
void TextField::setType(TextFieldType t) {
    assign(*this, type_, t);
}

const std::string& TextField::displayText() const {
    if (!displayValid_) {
        display_ = FontLibrary::shared().isLegacyEncoded(font_) ? krutiDevToUnicode(text_) : text_;
        displayValid_ = true;
    }
    return display_;
}

void TextField::measure() const {
    // A negative width marks the measurement as stale; relayout sets it.
    if (textW_ >= 0) return;
    int px = std::max(1, static_cast<int>(std::lround(size_)));
    TTF_Font* f = FontLibrary::shared().font(font_, px, bold_);
    // Fonts load at whole pixel sizes and k corrects the difference. Size 10.4 loads at 10 with k
    // 1.04, so 100 units of room become a wrap width of 96 font pixels, and the results are scaled
    // back by k.
    double k = size_ / px;
    int wrap = multiline_ ? static_cast<int>((boxW_ - 2 * gutter - leftMargin_ - rightMargin_) / k) : 0;
    // Zero means no wrapping, so a wrapping field whose margins use up the box is held to at least
    // 1.
    TextLayout layout = TextLayout::make(f, displayText(), multiline_ ? std::max(wrap, 1) : 0);
    textW_ = layout.width * k;
    textH_ = layout.height * k;
}

double TextField::textWidth() const {
    measure();
    return textW_;
}

double TextField::textHeight() const {
    measure();
    return textH_;
}

void TextField::relayout() {
    textW_ = textH_ = -1;
    if (autoSize_ == AutoSize::none) return;
    // The box follows the text when it is next asked for: a field is set up by several setters in
    // a row (text, font, size, ...), and measuring after each shaped the text again every time.
    boxPending_ = true;
    changed();
}

void TextField::settleBox() const {
    if (!boxPending_) return;
    // Cleared first, as the box is being brought up to date now. Code that reads or sets the box
    // must call settleBox beforehand, or it would use stale sizes or have its own overwritten.
    boxPending_ = false;
    // The box grows from its left edge; a wrapping field keeps its width and follows in height.
    if (!multiline_) boxW_ = textWidth() + 2 * gutter + leftMargin_ + rightMargin_;
    boxH_ = textHeight() + 2 * gutter;
}

double TextField::width() const {
    return matrix().mapRect(contentBounds()).w;
}
double TextField::height() const {
    return matrix().mapRect(contentBounds()).h;
}

// Resizes the box and leaves the scale alone, unlike the base class. Only a wrapping field needs
// measuring again, since its line breaks depend on the width.
void TextField::setWidth(double w) {
    settleBox();
    if (!assign(*this, boxW_, std::max(0.0, w))) return;
    if (multiline_) relayout();
}

void TextField::setHeight(double h) {
    settleBox();
    assign(*this, boxH_, std::max(0.0, h));
}

Rect TextField::contentBounds() const {
    settleBox();
    if (byInk_) return inkBounds();
    return {0, 0, boxW_, boxH_};
}

void TextField::setMeasuredByInk(bool on) {
    assign(*this, byInk_, on);
}

Rect TextField::inkBounds() const {
    // Rendered once per text and face at a reference size, and scaled: glyph outlines scale
    // with the size to well within a pixel.
    constexpr int px = 200;
    struct Ink {
        int x0, y0, x1, y1;  // pixels of the reference rendering; x1 < x0 when nothing is drawn
    };
    static std::map<std::tuple<std::string, std::string, bool>, Ink> cache;
    const std::string& shown = displayText();
    const std::string line = shown.substr(0, shown.find('\n'));
    auto key = std::make_tuple(line, font_, bold_);
    auto found = cache.find(key);
    if (found == cache.end()) {
        // This inverted box is also what gets cached for an empty line, a missing font or a failed
        // rendering, and it yields empty bounds.
        Ink ink{0, 0, -1, -1};
        TTF_Font* f = line.empty() ? nullptr : FontLibrary::shared().font(font_, px, bold_);
        SDL_Surface* drawn =
            f ? TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
        // RGBA32 fixes the byte order, which puts alpha at offset 3 of each pixel. Rows are
        // stepped by pitch because they may be padded.
        SDL_Surface* rgba = drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (rgba) {
            // Minimums start past the far edge and maximums at -1, so the first inked pixel sets
            // all four.
            ink = {rgba->w, rgba->h, -1, -1};
            for (int y = 0; y < rgba->h; ++y) {
                const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
                for (int x = 0; x < rgba->w; ++x) {
                    // Nearly transparent edge pixels are not counted as ink.
                    if (row[4 * x + 3] < 32) continue;
                    ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x);
                    ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y);
                }
            }
        }
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(drawn);
        found = cache.emplace(key, ink).first;
    }
    const Ink& ink = found->second;
    if (ink.x1 < ink.x0) return {};
    const double k = size_ / px;
    // Where the renderer puts the line in the box.
    settleBox();
    // Centring splits the spare room: 100 available and text 60 wide shifts the line by 20.
    const double avail = boxW_ - 2 * gutter - leftMargin_ - rightMargin_;
    double x = gutter + leftMargin_;
    if (align_ == Align::center) x += (avail - textWidth()) / 2;
    if (align_ == Align::right) x = boxW_ - gutter - rightMargin_ - textWidth();
    // The pixel ends are inclusive, hence the + 1. At size 50, k is 0.25, so ink columns 8 to 107
    // start 2 units in and are 25 wide.
    return {x + ink.x0 * k, gutter + ink.y0 * k, (ink.x1 - ink.x0 + 1) * k, (ink.y1 - ink.y0 + 1) * k};
}

void TextField::draw(Renderer& renderer, const DrawState& state) const {
    renderer.drawText(state.matrix, *this, state.alpha, state.tint);
}

bool TextField::accepts(char32_t c) const {
    if (restrict.empty()) return true;
    // Ranges ("a-z"), "^" switching to characters refused from there on, "\" escaping.
    std::vector<char32_t> pattern = codePoints(restrict);
    // The last matching entry decides: "a-z^q" accepts b and refuses q. A pattern that opens with
    // "^" starts from everything allowed, so "^0-9" refuses just the digits.
    bool sawAllow = false, allowed = false, excluding = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char32_t a = pattern[i];
        if (a == U'^') {
            excluding = !excluding;
            if (!sawAllow && excluding) allowed = true;
            continue;
        }
        if (a == U'\\' && i + 1 < pattern.size()) a = pattern[++i];
        char32_t b = a;
        if (i + 2 < pattern.size() && pattern[i + 1] == U'-') {
            b = pattern[i + 2];
            // The extra step skips the backslash, so the `i += 2` below still lands on the range's
            // last character.
            if (b == U'\\' && i + 3 < pattern.size()) b = pattern[++i + 2];
            i += 2;
        }
        if (!excluding) sawAllow = true;
        if (c >= a && c <= b) allowed = !excluding;
    }
    return allowed;
}

void TextField::insertText(const std::string& utf8) {
    if (type_ != TextFieldType::input) return;
    std::string next = text_;
    size_t count = codePointCount(next);
    size_t i = 0;
    for (char32_t c : codePoints(utf8)) {
        size_t len = 1;
        auto b = static_cast<unsigned char>(utf8[i]);
        // Must follow the same length rule as codePoints, or the bytes copied would drift from the
        // character being tested.
        len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        std::string piece = utf8.substr(i, len);
        i += len;
        // The limit counts characters, not bytes, and zero means none: with a limit of 3, "ab"
        // plus "cd" gives "abc". Refused characters do not use it up.
        if (maxChars_ > 0 && count >= static_cast<size_t>(maxChars_)) break;
        if (!accepts(c)) continue;
        next += piece;
        ++count;
    }
    // If nothing was accepted, neither the text nor the listeners are touched.
    if (next == text_) return;
    setText(std::move(next));
    Event change(Event::CHANGE, true);
    dispatchEvent(change);
}

void TextField::deleteBackward() {
    if (type_ != TextFieldType::input || text_.empty()) return;
    // Removes one code point of the stored text, so a combining mark goes before its base letter.
    setText(text_.substr(0, lastCodePoint(text_)));
    Event change(Event::CHANGE, true);
    dispatchEvent(change);
}

bool TextField::showsCaret() const {
    if (type_ != TextFieldType::input) return false;
    Services* services = Services::current();
    return services && services->stage().focus().get() == this;
}

}  // namespace rt
