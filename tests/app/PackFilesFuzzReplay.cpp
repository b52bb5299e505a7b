/*
 * Feeds files, damaged copies and extreme inputs to the fuzz bodies as ordinary tests. Each body
 * takes raw bytes and returns a count, which has to be above 0 for input that should read. For
 * damaged or hostile input the count is ignored, and getting through the call is the whole check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../fuzz/PackFilesFuzz.h"

// Replays the bingo, ride and store fuzz bodies over the shipped files, cut and damaged copies of
// them and hostile shapes, so that the plain test run exercises what the fuzzers do.

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, which the caller has to check for.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t run(std::size_t (*body)(const std::uint8_t*, std::size_t), const std::string& bytes) {
    return body(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Every prefix cut at a few points, and every byte position of the first kilobyte flipped once.
std::vector<std::string> damaged(const std::string& seed) {
    // A seed of 1600 bytes is cut at 0, 100 and so on up to 1500, which makes 16 prefixes, the
    // first of them empty. The step of at least 1 keeps the loop moving for seeds under 16 bytes.
    std::vector<std::string> out;
    for (std::size_t cut = 0; cut < seed.size(); cut += std::max<std::size_t>(1, seed.size() / 16))
        out.push_back(seed.substr(0, cut));
    // Steps of 7 give at most 147 copies. XOR with a value other than 0 changes the byte whatever
    // it was.
    for (std::size_t at = 0; at < std::min<std::size_t>(seed.size(), 1024); at += 7) {
        std::string copy = seed;
        copy[at] = static_cast<char>(copy[at] ^ 0x5a);
        out.push_back(copy);
    }
    return out;
}

TEST(PackFilesFuzzReplay, ShippedFilesReadAndDamagedCopiesNeverCrash) {
    struct Seed {
        const char* file;
        std::size_t (*body)(const std::uint8_t*, std::size_t);
    };
    for (const Seed& s : {Seed{"Assets/xml/bingo.xml", packfuzz::fuzzBingo},
                          Seed{"Assets/xml/ride.xml", packfuzz::fuzzRide}}) {
        SCOPED_TRACE(s.file);
        const std::string bytes = readAll(fs::path(ABCPLAY_SOURCE_DIR) / s.file);
        ASSERT_FALSE(bytes.empty());
        EXPECT_GT(run(s.body, bytes), 0u) << "the shipped file reads";
        for (const std::string& copy : damaged(bytes)) run(s.body, copy);
    }
}

TEST(PackFilesFuzzReplay, StoreRecordsReadWriteBackAndReadAgain) {
    const std::string record =
        "{\n  \"completedLetter\": 0,\n  \"feedbacked\": true,\n  \"letterId\": 2.7\n}";
    EXPECT_GT(run(packfuzz::fuzzStoreRecord, record), 0u);
    for (const std::string& copy : damaged(record)) run(packfuzz::fuzzStoreRecord, copy);
    // Deep nesting, a lone surrogate, bytes that aren't UTF-8, numbers out of range and an
    // embedded null, which needs an explicit length to get past the end of a C string.
    const std::string hostile[] = {
        std::string(100000, '[') + std::string(100000, ']'),
        "{\"a\":" + std::string(100000, '{'),
        "{\"a\": \"\\ud800\", \"b\": \"\xff\xfe\"}",
        "{\"a\": 1e999999, \"b\": -0, \"c\": 123456789012345678901234567890}",
        std::string("{\"a\": \"\0\", \"b\": 1}", 19),
    };
    for (const std::string& text : hostile) run(packfuzz::fuzzStoreRecord, text);
}

TEST(PackFilesFuzzReplay, DeepAndWideXmlNeverCrashes) {
    // 100,000 elements opened inside each other and never closed, against 20,000 complete siblings
    // below.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<Question>";
    std::string wide = "<Game>";
    for (int i = 0; i < 20000; ++i) wide += "<Question><Audios><Audio>a.mp3</Audio></Audios></Question>";
    wide += "</Game>";
    for (const std::string& text : {deep, deep + std::string("</Question>"), wide}) {
        run(packfuzz::fuzzBingo, text);
        run(packfuzz::fuzzRide, text);
    }
    // Only the wide text is well formed, so only it must yield something.
    EXPECT_GT(run(packfuzz::fuzzBingo, wide), 0u);
}

}  // namespace
