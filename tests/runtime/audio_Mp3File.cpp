#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "runtime/audio/Mp3File.h"

namespace {

// Read system calls made by this thread so far.
long readCalls() {
    std::ifstream in("/proc/thread-self/io");
    std::string key;
    long value = 0;
    while (in >> key >> value)
        if (key == "syscr:") return value;
    return -1;
}

// mpg123 hunts through a damaged file a few bytes at a time; each of those reads must not be a
// system call of its own (a 300 KB file of noise took over 70,000).
TEST(Mp3File, ProbeReadsADamagedFileThroughABuffer) {
    const auto file =
        std::filesystem::temp_directory_path() / ("abcplay-noise-" + std::to_string(::getpid()) + ".mp3");
    std::mt19937 noise(1);
    std::string bytes(300000, '\0');
    for (char& c : bytes) c = static_cast<char>(noise());
    std::ofstream(file, std::ios::binary) << bytes;
    ASSERT_GE(readCalls(), 0) << "no read count for this thread";

    const long before = readCalls();
    const auto probe = rt::Mp3File::probe(file.string());
    const long calls = readCalls() - before;
    std::filesystem::remove(file);
    EXPECT_EQ(probe.error, rt::Mp3File::notMp3Text);
    EXPECT_LT(calls, static_cast<long>(bytes.size() / 1024))
        << calls << " read calls for " << bytes.size() << " bytes";
}

}  // namespace
