/*
 * Builds small PNG and JPEG headers byte by byte and checks that ImageHeader::read finds their
 * size, or returns nothing and gives an error. The png helper makes a whole PNG start, while the
 * JPEG cases string soi, segment and frame together in the order a reader would meet them. The
 * second test needs no bytes and asks oversize about given sizes.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/render/ImageHeader.h"

// The size a bitmap declares, read before anything is decoded, and the limits judged on it.

namespace {

// Highest byte first, each cast keeping the low eight bits: 410 becomes 00 00 01 9a.
std::string be32(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// The explicit lengths keep the zero bytes, at which a plain C string would end. The width starts
// at offset 16 and the height at 20, so a cut to 20 bytes leaves the width without the height.
std::string png(std::uint32_t w, std::uint32_t h) {
    return std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + be32(w) + be32(h) +
           std::string("\x08\x06\0\0\0", 5);
}

// The length field counts its own two bytes but not the marker: the 9-byte body of a frame gives
// 11.
std::string segment(unsigned char marker, const std::string& body) {
    const std::size_t n = body.size() + 2;
    return std::string{char(0xff), char(marker), char(n >> 8), char(n & 0xff)} + body;
}

// A frame header (SOFn) of height h and width w.
std::string frame(unsigned char marker, std::uint16_t w, std::uint16_t h) {
    // JPEG stores the height before the width, the reverse of the parameters.
    return segment(marker, std::string{8, char(h >> 8), char(h), char(w >> 8), char(w), 1, 1, 0x11, 0});
}

const std::string soi("\xff\xd8", 2);

TEST(ImageHeader, ReadsTheDeclaredSizeOfPngAndJpeg) {
    struct Case {
        const char* name;
        std::string bytes;
        long long width, height;  // 0: no header
    };
    // The last JPEG's frame is cut to 7 bytes, which hold its marker, length, precision and height
    // but no width. The one before it declares a length of 65535 with 10 bytes following.
    const Case cases[] = {
        {"PNG", png(410, 300), 410, 300},
        {"PNG cut inside its header", png(410, 300).substr(0, 20), 0, 0},
        {"baseline JPEG", soi + frame(0xc0, 640, 480), 640, 480},
        {"progressive JPEG after APP and DQT segments",
         soi + segment(0xe0, "JFIF" + std::string(10, '\0')) + segment(0xdb, std::string(65, 'q')) +
             frame(0xc2, 65500, 12),
         65500, 12},
        {"JPEG with fill bytes before its frame", soi + std::string(3, '\xff') + frame(0xc1, 7, 9), 7, 9},
        {"JPEG whose Huffman table (FFC4) is no frame",
         soi + segment(0xc4, std::string(20, 'h')) + frame(0xc0, 5, 6), 5, 6},
        {"JPEG that reaches its scan before any frame", soi + segment(0xda, "sc"), 0, 0},
        {"JPEG whose segment runs past the end", soi + "\xff\xe1\xff\xff" + std::string(10, 'x'), 0, 0},
        {"JPEG cut inside its frame header", soi + frame(0xc0, 640, 480).substr(0, 7), 0, 0},
        {"GIF", "GIF89a\x01\x00\x01\x00", 0, 0},
        {"SVG text", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", 0, 0},
        {"nothing", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto header = rt::ImageHeader::read(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                            c.bytes.size(), error);
        if (c.width == 0) {
            EXPECT_FALSE(header);
            EXPECT_FALSE(error.empty());
            // There is no header to look into, so the size checks below are skipped.
            continue;
        }
        ASSERT_TRUE(header) << error;
        EXPECT_EQ(header->width, c.width);
        EXPECT_EQ(header->height, c.height);
    }
}

TEST(ImageHeader, RefusesPicturesBeyondTheLimits) {
    struct Case {
        long long width, height;
        bool fits;
    };
    // Each side may reach 8192 and must be at least 1. 4294967295 is the most a four-byte PNG
    // field can hold, hence the long long.
    const Case cases[] = {{1, 1, true},     {8192, 8192, true},    {8193, 1, false},
                          {1, 8193, false}, {65535, 65535, false}, {1000000, 1, false},
                          {0, 10, false},   {10, 0, false},        {4294967295, 2, false}};
    for (const Case& c : cases) {
        rt::ImageHeader header{rt::ImageHeader::Format::png, c.width, c.height};
        // An empty text from oversize means the picture fits; otherwise it tells why not.
        EXPECT_EQ(header.oversize().empty(), c.fits)
            << c.width << "x" << c.height << ": " << header.oversize();
    }
}

}  // namespace
