/*
 * Checks how SVG text turns into a sized document and then into pixels. Each test parses a literal
 * string, reads the size or rasterizes at a requested pixel size, and samples single pixels from
 * the surface through a small helper. Parsing gives a value that tests as false on failure, so
 * each test of good input asserts it before use, and rasterizing to a zero width fails the same
 * way.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "runtime/render/Image.h"
#include "runtime/render/SvgDocument.h"

namespace {

struct SizeCase {
    const char* what;
    const char* svg;
    double w, h;
};

// With both sizes in percent, the size comes from the last two viewBox numbers, 64 and 32, not
// from its 10 10 origin. An inch counts as 96 units, so 0.5in gives 48.
TEST(SvgDocument, IntrinsicSize) {
    const SizeCase cases[] = {
        {"width and height", R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80"/>)", 120, 80},
        {"width and height win over viewBox",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="25" viewBox="0 0 10 5"/>)", 50, 25},
        {"viewBox only",
         R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 36 36"><circle r="3"/></svg>)", 36, 36},
        {"viewBox with percentages",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="100%" height="100%" viewBox="10 10 64 32"/>)", 64,
         32},
        {"absolute units", R"(<svg xmlns="http://www.w3.org/2000/svg" width="1in" height="0.5in"/>)", 96, 48},
    };
    for (const SizeCase& c : cases) {
        std::string error;
        auto doc = rt::SvgDocument::parse(c.svg, &error);
        ASSERT_TRUE(doc) << c.what << ": " << error;
        EXPECT_DOUBLE_EQ(doc->width(), c.w) << c.what;
        EXPECT_DOUBLE_EQ(doc->height(), c.h) << c.what;
    }
}

TEST(SvgDocument, BrokenTextGivesMessage) {
    std::string error;
    EXPECT_FALSE(rt::SvgDocument::parse("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(rt::SvgDocument::parse("", &error));
}

// Assumes four bytes per pixel stored in the order r, g, b, a, and does no range check on x and y.
// Rows are stepped by pitch because a surface row may be padded beyond width * 4.
SDL_Color pixel(const rt::Image& image, int x, int y) {
    auto* p = static_cast<const Uint8*>(image.surface()->pixels) + y * image.surface()->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(SvgDocument, RasterIsStraightAlpha) {
    // Half-transparent red must stay full red with half alpha; premultiplied pixels would read
    // as dark red and draw darkened edges.
    auto doc = rt::SvgDocument::parse(
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="red" fill-opacity="0.5"/></svg>)");
    ASSERT_TRUE(doc);
    auto image = doc->rasterize(20, 20);
    ASSERT_TRUE(image);
    SDL_Color c = pixel(*image, 10, 10);
    // A little slack for rounding: alpha 0.5 * 255 is 127.5, and dividing the colour by it may
    // lose a step or two.
    EXPECT_GE(c.r, 253);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 0);
    EXPECT_NEAR(c.a, 128, 2);
}

TEST(SvgDocument, RasterFillsTheAskedSizeEvenWhenStretched) {
    // Left half blue, right half green: at 40 x 10 the split must be at x = 20.
    auto doc = rt::SvgDocument::parse(
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="5" height="10" fill="#0000ff"/><rect x="5" width="5" height="10" fill="#00ff00"/></svg>)");
    ASSERT_TRUE(doc);
    auto image = doc->rasterize(40, 10);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 40);
    EXPECT_EQ(image->height(), 10);
    // Columns 18 and 21 each leave one pixel between themselves and the split, so edge smoothing
    // cannot disturb them.
    EXPECT_EQ(pixel(*image, 18, 5).b, 255);
    EXPECT_EQ(pixel(*image, 21, 5).g, 255);
    EXPECT_EQ(pixel(*image, 39, 9).a, 255);
    EXPECT_FALSE(doc->rasterize(0, 10));
}

}  // namespace
