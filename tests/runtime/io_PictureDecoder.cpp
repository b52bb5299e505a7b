#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "runtime/io/PictureDecoder.h"
#include "runtime/render/ImageHeader.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes fileBytes(const std::string& name) {
    std::ifstream in(std::string(ABCPLAY_FIXTURES) + "/pictures/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

SDL_Surface* decode(const Bytes& bytes, int w, int h, std::string& error) {
    auto header = rt::ImageHeader::read(bytes.data(), bytes.size(), error);
    if (!header) return nullptr;
    return rt::decodePicture(bytes.data(), bytes.size(), *header, w, h, error);
}

const std::uint8_t* pixel(const SDL_Surface* s, int x, int y) {
    return static_cast<const std::uint8_t*>(s->pixels) + std::size_t(y) * s->pitch + std::size_t(x) * 4;
}

// A surface saved as PNG or JPEG, in memory.
Bytes encoded(SDL_Surface* s, bool jpeg) {
    std::vector<char> buffer(std::size_t(s->w) * s->h * 8 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    const int failed = jpeg ? IMG_SaveJPG_RW(s, rw, 0, 95) : IMG_SavePNG_RW(s, rw, 0);
    const auto size = std::size_t(SDL_RWtell(rw));
    SDL_RWclose(rw);
    EXPECT_EQ(failed, 0) << IMG_GetError();
    return Bytes(buffer.begin(), buffer.begin() + std::ptrdiff_t(size));
}

// Decoded at their own size, files of every kind give the pixels SDL_image gives (what the app
// showed before it decoded them itself).
TEST(PictureDecoder, AtItsOwnSizeEveryKindOfFileGivesWhatSdlImageGives) {
    for (const char* name :
         {"rgba.png", "rgb.png", "palette.png", "palette-alpha.png", "gray.png", "gray-2bit.png",
          "gray-alpha.png", "rgba16.png", "interlaced.png", "baseline.jpg", "progressive.jpg", "gray.jpg"}) {
        const Bytes bytes = fileBytes(name);
        ASSERT_FALSE(bytes.empty()) << name;
        std::string error;
        SDL_Surface* ours = decode(bytes, 0, 0, error);
        ASSERT_NE(ours, nullptr) << name << ": " << error;
        SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        ASSERT_NE(loaded, nullptr) << name;
        SDL_Surface* theirs = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        EXPECT_EQ(ours->format->format, SDL_PIXELFORMAT_RGBA32) << name;
        ASSERT_EQ(ours->w, theirs->w) << name;
        ASSERT_EQ(ours->h, theirs->h) << name;
        int differing = 0;
        for (int y = 0; y < ours->h; ++y)
            for (int x = 0; x < ours->w; ++x)
                for (int c = 0; c < 4; ++c) differing += pixel(ours, x, y)[c] != pixel(theirs, x, y)[c];
        EXPECT_EQ(differing, 0) << name;
        SDL_FreeSurface(ours);
        SDL_FreeSurface(theirs);
        SDL_FreeSurface(loaded);
    }
}

// A ramp in red across and in green down: scaled to any size, each pixel holds the ramp's value
// at the middle of what it covers (an average over its area when smaller, linear when larger),
// which a shifted, point-sampled or wrongly weighted scale would miss.
TEST(PictureDecoder, ScaledEachPixelHoldsWhatItCovers) {
    struct Case {
        int inW, inH, outW, outH;
        bool jpeg;
        int tolerance;
    };
    // Steep ramps (5 and 15 levels a pixel), so that half a pixel off shows.
    const Case cases[] = {
        {52, 18, 26, 9, false, 1},    // half
        {52, 18, 19, 7, false, 1},    // an odd share
        {52, 18, 46, 16, false, 1},   // just under the file's size, as at 1059 wide
        {52, 18, 78, 27, false, 1},   // larger
        {52, 18, 20, 27, false, 1},   // smaller across, larger down
        {205, 69, 45, 15, true, 4},   // JPEG, decoded at a quarter first
        {205, 69, 181, 61, true, 4},  // JPEG at its own size first
    };
    for (const Case& c : cases) {
        SDL_Surface* ramp = SDL_CreateRGBSurfaceWithFormat(0, c.inW, c.inH, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < c.inH; ++y)
            for (int x = 0; x < c.inW; ++x) {
                auto* p = const_cast<std::uint8_t*>(pixel(ramp, x, y));
                p[0] = std::uint8_t(x * 255 / (c.inW - 1));
                p[1] = std::uint8_t(y * 255 / (c.inH - 1));
                p[2] = 128;
                p[3] = 255;
            }
        const std::string at = std::to_string(c.inW) + "x" + std::to_string(c.inH) + " -> " +
                               std::to_string(c.outW) + "x" + std::to_string(c.outH) +
                               (c.jpeg ? " jpeg" : "");
        std::string error;
        SDL_Surface* out = decode(encoded(ramp, c.jpeg), c.outW, c.outH, error);
        ASSERT_NE(out, nullptr) << at << ": " << error;
        ASSERT_EQ(out->w, c.outW) << at;
        ASSERT_EQ(out->h, c.outH) << at;
        auto expected = [](int o, int in, int outN) {
            const double centre = std::clamp((o + 0.5) * in / outN - 0.5, 0.0, in - 1.0);
            return centre * 255 / (in - 1);
        };
        int worst = 0;
        // The outermost pixels stand where a larger picture is clamped to its edge: left out.
        for (int y = 1; y < c.outH - 1; ++y)
            for (int x = 1; x < c.outW - 1; ++x) {
                const std::uint8_t* p = pixel(out, x, y);
                worst = std::max(worst, int(std::abs(p[0] - expected(x, c.inW, c.outW))));
                worst = std::max(worst, int(std::abs(p[1] - expected(y, c.inH, c.outH))));
                worst = std::max(worst, std::abs(p[2] - 128) - 1);
                EXPECT_EQ(p[3], 255) << at;
            }
        EXPECT_LE(worst, c.tolerance) << at;
        SDL_FreeSurface(out);
        SDL_FreeSurface(ramp);
    }
}

// Clear pixels lend a scaled edge none of their colour: a white square on clear black stays
// white to its softened rim, and a checkerboard of one-pixel squares halves to an even grey.
TEST(PictureDecoder, ScaledEdgesTakeNoColourFromClearPixels) {
    SDL_Surface* square = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(square, nullptr, SDL_MapRGBA(square->format, 0, 0, 0, 0));
    SDL_Rect inner{17, 17, 30, 30};
    SDL_FillRect(square, &inner, SDL_MapRGBA(square->format, 255, 255, 255, 255));
    std::string error;
    SDL_Surface* out = decode(encoded(square, false), 27, 27, error);
    ASSERT_NE(out, nullptr) << error;
    int rim = 0;
    for (int y = 0; y < out->h; ++y)
        for (int x = 0; x < out->w; ++x) {
            const std::uint8_t* p = pixel(out, x, y);
            if (p[3] == 0) continue;
            rim += p[3] < 255;
            EXPECT_EQ(p[0] + p[1] + p[2], 3 * 255) << x << "," << y << " alpha " << int(p[3]);
        }
    EXPECT_GT(rim, 0) << "the square's edge falls between pixels";

    SDL_Surface* checks = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            auto* p = const_cast<std::uint8_t*>(pixel(checks, x, y));
            p[0] = p[1] = p[2] = (x + y) % 2 ? 255 : 0;
            p[3] = 255;
        }
    SDL_Surface* half = decode(encoded(checks, false), 20, 20, error);
    ASSERT_NE(half, nullptr) << error;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) EXPECT_NEAR(pixel(half, x, y)[0], 128, 1) << x << "," << y;
    SDL_FreeSurface(out);
    SDL_FreeSurface(square);
    SDL_FreeSurface(half);
    SDL_FreeSurface(checks);
}

// Damaged files: refused with a reason, or (a JPEG cut short, as libjpeg allows) shown with what
// they hold; never a crash or a read past the bytes.
TEST(PictureDecoder, DamagedFilesGiveAReasonOrWhatTheyHold) {
    const Bytes png = fileBytes("rgba.png"), jpeg = fileBytes("baseline.jpg");
    struct Case {
        const char* what;
        Bytes bytes;
        bool mayDecode;
    };
    Bytes flipped = png;
    for (std::size_t i = 60; i < flipped.size() - 20; ++i) flipped[i] ^= 0x5A;
    const Case cases[] = {
        {"png cut in its header", Bytes(png.begin(), png.begin() + 30), false},
        {"png cut in its data", Bytes(png.begin(), png.begin() + std::ptrdiff_t(png.size() / 2)), false},
        {"png with scrambled data", flipped, false},
        {"jpeg cut after its frame header",
         Bytes(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() / 2)), true},
    };
    for (const Case& c : cases) {
        for (int size : {0, 7}) {
            std::string error;
            SDL_Surface* out = decode(c.bytes, size, size, error);
            if (!c.mayDecode) {
                EXPECT_EQ(out, nullptr) << c.what;
            }
            if (!out) {
                EXPECT_FALSE(error.empty()) << c.what;
            }
            SDL_FreeSurface(out);
        }
    }
}

}  // namespace
