/*
 * Cuts a text into paragraphs at its line breaks, wraps those that are too wide, and measures the
 * resulting lines to get the size of the whole block. A paragraph that fits is kept exactly as it
 * is, spaces included. The wrap decision and the stored widths come from the same measuring
 * helper, so they agree.
 */
#include "runtime/text/TextLayout.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "runtime/core/Limits.h"

namespace rt {

namespace {
int measure(TTF_Font* font, const std::string& s) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

std::vector<std::string> paragraphs(const std::string& text) {
    // Starting with one empty paragraph means that empty text gives one empty line, and "a\n"
    // gives "a" and "".
    std::vector<std::string> out(1);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}
// The first `characters` UTF-8 characters of `text`.
std::string firstCharacters(const std::string& text, std::size_t characters) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so the cut falls on a lead byte and
        // never splits one.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == characters)
            return text.substr(0, i);
    }
    // Reached when the text has no more than `characters` characters, as with multi-byte text
    // whose byte count alone passed the caller's limit.
    return text;
}
}  // namespace

TextLayout TextLayout::make(TTF_Font* font, const std::string& fullText, int wrapWidth) {
    TextLayout layout;
    if (!font) return layout;
    // Far more than any field shows; a longer text would make a raster too wide to hold and cost
    // a frame far more than its share.
    const std::string text = fullText.size() > limits::textCharacters
                                 ? firstCharacters(fullText, limits::textCharacters)
                                 : fullText;
    layout.lineSkip = TTF_FontLineSkip(font);
    layout.lineHeight = TTF_FontHeight(font);
    for (const std::string& para : paragraphs(text)) {
        if (wrapWidth <= 0 || measure(font, para) <= wrapWidth) {
            layout.lines.push_back(para);
            continue;
        }
        // Greedy word wrap; a word longer than the line keeps a line of its own.
        std::string line;
        size_t pos = 0;
        // `<=` lets a trailing space yield one last empty word, so "ab " keeps its space if that
        // fits.
        while (pos <= para.size()) {
            size_t end = para.find(' ', pos);
            if (end == std::string::npos) end = para.size();
            std::string word = para.substr(pos, end - pos);
            std::string candidate = line.empty() ? word : line + " " + word;
            if (!line.empty() && measure(font, candidate) > wrapWidth) {
                layout.lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            pos = end + 1;
        }
        layout.lines.push_back(line);
    }
    for (const std::string& line : layout.lines) {
        int w = measure(font, line);
        layout.lineWidths.push_back(w);
        layout.width = std::max(layout.width, w);
    }
    bool empty = layout.lines.size() == 1 && layout.lines[0].empty();
    // Three lines with a skip of 20 and a height of 24 take 2 * 20 + 24 = 64.
    layout.height =
        empty ? 0 : static_cast<int>(layout.lines.size() - 1) * layout.lineSkip + layout.lineHeight;
    return layout;
}

}  // namespace rt
