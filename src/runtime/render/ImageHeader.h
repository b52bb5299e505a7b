#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace rt {

// The format and pixel size a bitmap file declares, read from its first bytes before anything is
// decoded, so that a picture too large to hold is refused without allocating it.
struct ImageHeader {
    enum class Format { png, jpeg };
    Format format = Format::png;
    long long width = 0;
    long long height = 0;

    // Nothing (and the reason in `error`) when the bytes are no PNG or JPEG header.
    static std::optional<ImageHeader> read(const unsigned char* data, std::size_t size, std::string& error);

    // "" when the picture fits the picture limits, else why not.
    std::string oversize() const;
    const char* typeName() const { return format == Format::png ? "PNG" : "JPG"; }
};

}  // namespace rt
