/*
 * Opens sound files, detects ones cut short and measures their playing time. probe runs the whole
 * chain: open refuses missing, empty and oversized files, truncation compares the real size with
 * the one declaredSize finds in the header, and mpg123 then scans the frames. A failed step ends
 * the chain with its text in the error, leaving the duration 0.
 */
#include "runtime/audio/Mp3File.h"

#include <mpg123.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/io/RegularFile.h"

namespace rt {

std::FILE* Mp3File::open(const std::string& path, std::uint64_t& size, std::string& error) {
    size = 0;
    if (path.empty()) {
        error = std::strerror(ENOENT);
        return nullptr;
    }
    // A FIFO in place of a sound must be refused, not waited on.
    RegularFile::Read opened;
    int fd = RegularFile::open(path, UINT64_MAX, size, opened);
    if (fd < 0) {
        error = opened.error;
        return nullptr;
    }
    // On success the stream owns the descriptor and fclose closes both; on failure the descriptor
    // must be closed by hand.
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        error = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    if (size == 0) {
        error = emptyText;
    } else if (size > maxBytes) {
        error = "File too large (" + std::to_string(size) + " bytes)";
    } else {
        return f;
    }
    std::fclose(f);
    return nullptr;
}

namespace {

// mpg123 reads its own input a few bytes at a time while it hunts for frames in a damaged file;
// through stdio's buffer those reads cost no system call each.
ssize_t readBuffered(void* handle, void* buffer, size_t bytes) {
    std::FILE* f = static_cast<std::FILE*>(handle);
    size_t n = std::fread(buffer, 1, bytes, f);
    // mpg123 takes 0 as the end of input and -1 as an error, while fread returns 0 for both. Bytes
    // read before an error are still delivered.
    return n == 0 && std::ferror(f) ? -1 : static_cast<ssize_t>(n);
}

off_t seekBuffered(void* handle, off_t offset, int whence) {
    std::FILE* f = static_cast<std::FILE*>(handle);
    // mpg123 expects the new position, as from lseek, but fseeko only reports success.
    return ::fseeko(f, offset, whence) == 0 ? ::ftello(f) : -1;
}

std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

std::optional<std::uint64_t> Mp3File::declaredSize(const unsigned char* data, std::size_t n) {
    std::size_t at = 0;
    // An ID3v2 tag comes first; its size is stored in 7-bit bytes.
    if (n >= 10 && std::memcmp(data, "ID3", 3) == 0) {
        // Only the low 7 bits of each byte count: 0, 0, 2, 1 is 2 * 128 + 1 = 257, so the first
        // frame is at 267 with the 10 byte tag header.
        at = 10 + ((std::size_t{data[6]} & 0x7f) << 21 | (std::size_t{data[7]} & 0x7f) << 14 |
                   (std::size_t{data[8]} & 0x7f) << 7 | (std::size_t{data[9]} & 0x7f));
        if (data[5] & 0x10) at += 10;  // footer
    }
    // A frame starts with 11 set bits. A tag reaching past the given bytes also ends here, which
    // means no declared size rather than an error.
    if (at + 4 > n || data[at] != 0xff || (data[at + 1] & 0xe0) != 0xe0) return std::nullopt;
    int version = (data[at + 1] >> 3) & 3;  // 3: MPEG-1
    int layer = (data[at + 1] >> 1) & 3;    // 1: layer III
    if (version == 1 || layer != 1) return std::nullopt;
    bool mono = ((data[at + 3] >> 6) & 3) == 3;
    // The Xing or Info tag follows the side information, whose length depends on version and
    // channels: in an MPEG-1 stereo frame it begins 4 + 32 = 36 bytes in.
    std::size_t side = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    std::size_t tag = at + 4 + side;
    // Sixteen bytes cover the name, the flags, the optional frame count and the byte count.
    if (tag + 16 > n) return std::nullopt;
    if (std::memcmp(data + tag, "Xing", 4) != 0 && std::memcmp(data + tag, "Info", 4) != 0)
        return std::nullopt;
    std::uint32_t flags = be32(data + tag + 4);
    if (!(flags & 2)) return std::nullopt;
    // Flag 1 means that a 4 byte frame count stands before the byte count.
    std::size_t bytesAt = tag + 8 + ((flags & 1) ? 4 : 0);
    if (bytesAt + 4 > n) return std::nullopt;
    return be32(data + bytesAt);
}

std::optional<std::string> Mp3File::truncation(const unsigned char* data, std::size_t n, std::uint64_t size) {
    auto declared = declaredSize(data, n);
    // Only a shortfall counts; a file longer than declared passes.
    if (!declared || *declared <= size) return std::nullopt;
    return "Truncated MP3 file (" + std::to_string(size) + " of " + std::to_string(*declared) + " bytes)";
}

Mp3File::Probe Mp3File::probe(const std::string& path) {
    Probe result;
    std::uint64_t size = 0;
    std::FILE* f = open(path, size, result.error);
    if (!f) return result;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(f, &std::fclose);
    // Must come before the first read on the stream.
    std::setvbuf(f, nullptr, _IOFBF, 64 * 1024);
    std::vector<unsigned char> head(headerBytes);
    head.resize(std::fread(head.data(), 1, head.size(), f));
    if (auto cut = truncation(head.data(), head.size(), size)) {
        result.error = *cut;
        return result;
    }
    // The header check moved the position, and mpg123 has to see the file from its start.
    std::rewind(f);

    int err = MPG123_OK;
    // Declared after `file`, so the handle is deleted before the stream it reads is closed.
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> mh(mpg123_new(nullptr, &err), &mpg123_delete);
    if (!mh) {
        result.error = mpg123_plain_strerror(err);
        return result;
    }
    mpg123_param(mh.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    long rate = 0;
    int channels = 0, encoding = 0;
    // The callbacks must be installed before the handle is opened. The null cleanup leaves closing
    // to `file`, and the rate check protects the division below.
    if (mpg123_replace_reader_handle(mh.get(), &readBuffered, &seekBuffered, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh.get(), f) != MPG123_OK ||
        mpg123_getformat(mh.get(), &rate, &channels, &encoding) != MPG123_OK || rate <= 0) {
        result.error = notMp3Text;
        return result;
    }
    off_t samples = -1;
    if (mpg123_scan(mh.get()) == MPG123_OK) samples = mpg123_length(mh.get());
    mpg123_close(mh.get());
    if (samples <= 0) {
        result.error = notMp3Text;
        return result;
    }
    // The length counts samples per channel, so 441000 at 44100 Hz is 10000 ms whether mono or
    // stereo.
    result.durationMs = static_cast<double>(samples) * 1000.0 / static_cast<double>(rate);
    return result;
}

}  // namespace rt
