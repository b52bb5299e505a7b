#pragma once

#include <cstddef>
#include <cstdint>

// What the runtime accepts from a content pack or the store, in one place. Every limit is far
// beyond what a real pack holds; past it, input is refused with a log line instead of filling
// memory, hanging a worker or stalling a frame.
namespace rt::limits {

// Text files read by relative path: the content, bingo and ride files and SVG drawings.
inline constexpr std::uint64_t textFileBytes = 2ull << 20;
// Bitmap files (PNG, JPEG), before decoding.
inline constexpr std::uint64_t pictureFileBytes = 32ull << 20;
// Font files, opened whole.
inline constexpr std::uint64_t fontFileBytes = 32ull << 20;
// Sound files, streamed.
inline constexpr std::uint64_t soundFileBytes = 64ull << 20;
// The store record, and how deep its arrays and objects may nest.
inline constexpr std::uint64_t storeRecordBytes = 64ull << 10;
inline constexpr int storeRecordDepth = 16;

// Pictures: a bitmap's header or a drawing's intrinsic size, and every raster made of a drawing.
inline constexpr int pictureSide = 8192;
inline constexpr std::int64_t picturePixels = 64ll << 20;

// Characters one text field lays out and draws.
inline constexpr std::size_t textCharacters = 1000;

}  // namespace rt::limits
