/*
 * Reads a picture's format and pixel size straight from its leading bytes, without decoding. The
 * signature picks one of two parsers: PNG keeps its size at fixed offsets, while JPEG has to be
 * walked segment by segment. A parser returns either a header or nothing with the reason in
 * `error`. The size check is a separate step that the caller makes on the result.
 */
#include "runtime/render/ImageHeader.h"

#include <cstring>

#include "runtime/core/Limits.h"

namespace rt {

namespace {

long long be16(const unsigned char* p) {
    return (static_cast<long long>(p[0]) << 8) | p[1];
}

// Widened before the shift: a first byte of 0x80 or more would not fit a 32-bit int once moved up
// 24 bits.
long long be32(const unsigned char* p) {
    return (static_cast<long long>(p[0]) << 24) | (static_cast<long long>(p[1]) << 16) |
           (static_cast<long long>(p[2]) << 8) | p[3];
}

std::optional<ImageHeader> png(const unsigned char* data, std::size_t size, std::string& error) {
    // Signature, then the IHDR chunk: length, type, width, height.
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) {
        error = "PNG without a header";
        return std::nullopt;
    }
    return ImageHeader{ImageHeader::Format::png, be32(data + 16), be32(data + 20)};
}

std::optional<ImageHeader> jpeg(const unsigned char* data, std::size_t size, std::string& error) {
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) break;
        unsigned char marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length follows
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) break;  // image end or scan data before any frame
        long long length = be16(data + at + 2);
        if (length < 2) break;
        // C4, C8 and CC lie in the frame range but are no frame headers.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Height sits at offset 5 and width at 7, so nine bytes must be there.
            if (at + 9 > size) break;
            return ImageHeader{ImageHeader::Format::jpeg, be16(data + at + 7), be16(data + at + 5)};
        }
        // The length counts its own two bytes but not the marker's: 16 at offset 2 leads to 20.
        at += 2 + static_cast<std::size_t>(length);
    }
    error = "JPEG without a frame header";
    return std::nullopt;
}

}  // namespace

std::optional<ImageHeader> ImageHeader::read(const unsigned char* data, std::size_t size,
                                             std::string& error) {
    static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(data, pngSignature, 8) == 0) return png(data, size, error);
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return jpeg(data, size, error);
    error = size == 0 ? "Empty file" : "Not a PNG or JPEG picture";
    return std::nullopt;
}

std::string ImageHeader::oversize() const {
    const bool sides = width > limits::pictureSide || height > limits::pictureSide;
    // The product is only formed once both sides are within the limit, so huge declared sizes
    // never reach the multiplication.
    if (!sides && width * height <= limits::picturePixels && width > 0 && height > 0) return "";
    std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (width <= 0 || height <= 0) return "Picture has no size (" + size + ")";
    return "Picture too large (" + size + "; at most " + std::to_string(limits::pictureSide) +
           " a side and " + std::to_string(limits::picturePixels >> 20) + " MP)";
}

}  // namespace rt
