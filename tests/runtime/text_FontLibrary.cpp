/*
 * Checks that a font taken from the shared library at changing sizes and weights gives the same
 * metrics and pixels as one opened afresh with SDL_ttf. `draw` collects the measurements and
 * rendering of one font, and `samePixels` compares two renderings. The library is shared state, so
 * the folder and faces are set before the loop and reset after it.
 */
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/text/FontLibrary.h"

namespace {

const std::string fonts = std::string(ABCPLAY_SOURCE_DIR) + "/Assets/Fonts";

struct Drawn {
    int height = 0, lineSkip = 0, measuredW = 0, measuredH = 0;
    SDL_Surface* surface = nullptr;
};

// The caller owns the returned surface and must free it; it is null when rendering fails.
Drawn draw(TTF_Font* font, const char* text) {
    Drawn d;
    d.height = TTF_FontHeight(font);
    d.lineSkip = TTF_FontLineSkip(font);
    TTF_SizeUTF8(font, text, &d.measuredW, &d.measuredH);
    d.surface = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
    return d;
}

// Rows are compared one at a time over `w * 4` bytes, the four-byte pixels of a blended surface,
// since the two pitches may differ and padding is not part of the picture. A null surface counts
// as a difference, so two failed renderings don't pass as equal.
bool samePixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y) {
        if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                        static_cast<const char*>(b->pixels) + y * b->pitch, std::size_t(a->w) * 4) != 0)
            return false;
    }
    return true;
}

// One font object serves a face at every size: asked for at sizes in turn, it measures, shapes
// and draws at each exactly as a font opened at that size alone does (no glyphs of the size before,
// no HarfBuzz advances at the old scale).
TEST(FontLibrary, AFaceAskedForAtSizesInTurnDrawsAsOneOpenedAtThatSize) {
    struct Case {
        const char* name;
        const char* file;
        const char* script;
        const char* text;
    };
    const Case cases[] = {
        {"Latin", "Andika-Regular.ttf", "", "Wag the dog"},
        {"Deva", "NotoSansDevanagari-Regular.ttf", "Deva",
         "\u0915\u094d\u0937\u0924\u094d\u0930\u093f\u092f"},
    };
    rt::FontLibrary& library = rt::FontLibrary::shared();
    library.setFontFolder(fonts);
    library.setFaces({{"Latin", "Andika-Regular.ttf", {}, "", false},
                      {"Deva", "NotoSansDevanagari-Regular.ttf", {}, "Deva", false}});
    for (const Case& c : cases) {
        // Sizes 20 and 47 come back after others, so state left from the size before would show.
        // Bold comes second at each size, so the next regular pass also needs the style cleared.
        for (int px : {20, 47, 20, 12, 47}) {
            for (bool bold : {false, true}) {
                TTF_Font* shared = library.font(c.name, px, bold);
                ASSERT_NE(shared, nullptr) << c.name;
                Drawn got = draw(shared, c.text);
                TTF_Font* alone = TTF_OpenFont((fonts + "/" + c.file).c_str(), px);
                ASSERT_NE(alone, nullptr) << c.file;
                if (*c.script) TTF_SetFontScriptName(alone, c.script);
                if (bold) TTF_SetFontStyle(alone, TTF_STYLE_BOLD);
                Drawn want = draw(alone, c.text);
                const std::string at =
                    std::string(c.name) + " at " + std::to_string(px) + (bold ? " bold" : "");
                EXPECT_EQ(got.height, want.height) << at;
                EXPECT_EQ(got.lineSkip, want.lineSkip) << at;
                EXPECT_EQ(got.measuredW, want.measuredW) << at;
                EXPECT_EQ(got.measuredH, want.measuredH) << at;
                EXPECT_TRUE(samePixels(got.surface, want.surface)) << at;
                SDL_FreeSurface(got.surface);
                SDL_FreeSurface(want.surface);
                TTF_CloseFont(alone);
            }
        }
    }
    library.setFaces({});
    library.setFontFolder("");
}

}  // namespace
