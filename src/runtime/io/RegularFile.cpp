/*
 * Turns a path into a checked descriptor or into the file's bytes, reporting failure through Read.
 * read() gets its descriptor from open(), so both apply the same checks, made with fstat on the
 * opened file so that a path swapped meanwhile cannot dodge them. The caller of open() owns the
 * descriptor it returns; failures close it first.
 */
#include "runtime/io/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace rt {

std::string RegularFile::tooLargeText(std::uint64_t size, std::uint64_t maxBytes) {
    return "File too large (" + std::to_string(size) + " bytes, at most " + std::to_string(maxBytes) + ")";
}

int RegularFile::open(const std::string& path, std::uint64_t maxBytes, std::uint64_t& size, Read& result) {
    size = 0;
    // c_str() would end at an embedded null and open a different file than the string names.
    if (path.empty() || path.find('\0') != std::string::npos) {
        result.errnum = ENOENT;
        result.error = std::strerror(ENOENT);
        return -1;
    }
    // Without O_NONBLOCK, opening a FIFO waits for a writer that never comes.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.errnum = errno;
        result.error = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.errnum = errno;
        result.error = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    // A read-only open succeeds on a folder, so it is caught here and reported through errnum,
    // with `refused` left false.
    if (S_ISDIR(st.st_mode)) {
        result.errnum = EISDIR;
        result.error = std::strerror(EISDIR);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        result.refused = true;
        result.error = notRegularText;
        ::close(fd);
        return -1;
    }
    size = static_cast<std::uint64_t>(st.st_size);
    if (size > maxBytes) {
        result.refused = true;
        result.error = tooLargeText(size, maxBytes);
        ::close(fd);
        return -1;
    }
    // Only the open needed O_NONBLOCK; callers get a descriptor with ordinary blocking reads.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

RegularFile::Read RegularFile::read(const std::string& path, std::uint64_t maxBytes) {
    Read result;
    std::uint64_t size = 0;
    int fd = open(path, maxBytes, size, result);
    if (fd < 0) return result;
    // The size said by stat is only a hint (a file may grow, /proc files say 0): read up to one
    // byte past the limit to tell.
    result.data.reserve(static_cast<std::size_t>(size));
    char buffer[64 * 1024];
    while (result.data.size() <= maxBytes) {
        // Never 0 here, so a read of 0 bytes means end of file. With maxBytes 100000, a full first
        // read takes 65536 and the next asks for 34465, stopping at 100001.
        std::size_t want = std::min<std::uint64_t>(sizeof buffer, maxBytes + 1 - result.data.size());
        ssize_t n = ::read(fd, buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.errnum = errno;
            result.error = std::strerror(errno);
            result.data.clear();
            ::close(fd);
            return result;
        }
        if (n == 0) break;
        result.data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Exactly maxBytes still passes; the extra byte proves only that there is more, so the text
    // gives no size.
    if (result.data.size() > maxBytes) {
        result.refused = true;
        result.error = "File too large (more than " + std::to_string(maxBytes) + " bytes)";
        result.data.clear();
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace rt
