#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "runtime/core/Limits.h"

namespace rt {

// The checks every audio backend makes before it plays a file, so that the same bad file fails
// the same way on the real device and on the virtual one, with the same text.
class Mp3File {
  public:
    // Far beyond any sound the app ships; refusing it keeps a stray file from filling memory.
    static constexpr std::uint64_t maxBytes = limits::soundFileBytes;
    // Enough of the start of a file to hold a frame header with its Xing or Info tag.
    static constexpr std::size_t headerBytes = 4096;

    static constexpr const char* notMp3Text = "Not an MP3 file";
    static constexpr const char* emptyText = "Empty file";

    // Opens `path` for reading (an empty path is a refused one and fails like a missing file).
    // Missing, unreadable, empty and oversized files give nullptr and the reason in `error`.
    static std::FILE* open(const std::string& path, std::uint64_t& size, std::string& error);

    // From the first bytes of a file: the stream length its Xing or Info tag declares, if any.
    static std::optional<std::uint64_t> declaredSize(const unsigned char* data, std::size_t n);
    // The error for a file shorter than its header declares, or nothing.
    static std::optional<std::string> truncation(const unsigned char* data, std::size_t n,
                                                 std::uint64_t size);

    struct Probe {
        std::string error;  // empty when the file plays
        double durationMs = 0;
    };
    // Checks the whole file and measures its exact duration by scanning every frame.
    static Probe probe(const std::string& path);
};

}  // namespace rt
