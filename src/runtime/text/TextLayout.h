#pragma once

#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace rt {

// Text broken into lines with one font: at line breaks, and at word boundaries when a wrap width
// is given. Measuring and drawing share it so that both break the same lines.
struct TextLayout {
    std::vector<std::string> lines;
    std::vector<int> lineWidths;
    int width = 0;
    int height = 0;
    int lineSkip = 0;
    int lineHeight = 0;

    // `wrapWidth` <= 0 breaks only at line breaks. Sizes are in the font's pixels.
    static TextLayout make(TTF_Font* font, const std::string& text, int wrapWidth);
};

}  // namespace rt
