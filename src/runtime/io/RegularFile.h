#pragma once

#include <cstdint>
#include <string>

namespace rt {

// Opens and reads files that must be regular files of bounded size. Opening never blocks: a FIFO,
// a device or a folder in place of a file is refused at once instead of being waited on or read
// without end, and nothing beyond the size limit is ever read.
class RegularFile {
  public:
    static constexpr const char* notRegularText = "Not a regular file";

    struct Read {
        bool ok = false;
        std::string data;      // the whole file when ok
        std::string error;     // the reason otherwise ("No such file or directory", ...)
        int errnum = 0;        // errno of a failed open or read, 0 for a refusal
        bool refused = false;  // the file exists but is no regular file or is too large
    };

    // Reads all of `path`, at most `maxBytes`.
    static Read read(const std::string& path, std::uint64_t maxBytes);

    // Opens `path` for reading as a descriptor (-1 on failure, with `result` telling why) and
    // gives its size.
    static int open(const std::string& path, std::uint64_t maxBytes, std::uint64_t& size, Read& result);

    static std::string tooLargeText(std::uint64_t size, std::uint64_t maxBytes);
};

}  // namespace rt
