/*
 * Feeds many byte strings through the fuzz body and checks after each one that the shared model is
 * empty again. The inputs are seed files as they are, their heads and tails, copies with one byte
 * replaced, and a few built by hand. Each goes through replay, so a crash or a leftover handle
 * shows up in an ordinary test run. Most inputs need no further expectation; the seed test alone
 * looks at the returned count.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../fuzz/ContentFuzz.h"

// Replays the content fuzz body over the model fixtures (and the shipped content file) and over
// cut and damaged copies of them, so that the plain test run exercises what the fuzzer does.

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on systems that would otherwise translate line ends.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Directory order is unspecified, so the list is sorted to give the same order on each run. The
// shipped file is added only if it exists.
std::vector<fs::path> seeds() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(ABCPLAY_FIXTURES) / "model"))
        if (entry.path().extension() == ".xml") files.push_back(entry.path());
    const fs::path shipped = fs::path(ABCPLAY_SOURCE_DIR) / "Assets/xml/data.xml";
    if (fs::exists(shipped)) files.push_back(shipped);
    std::sort(files.begin(), files.end());
    return files;
}

// Returns the body's count, which is 0 for text that can't be parsed and above 0 for a well-formed
// seed.
std::size_t replay(const std::string& bytes) {
    const std::size_t seen = fuzzContent(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    // The body leaves no handles into a freed document behind.
    EXPECT_FALSE(Model::xml);
    EXPECT_TRUE(Model::letterRideList.empty());
    EXPECT_TRUE(Model::pageList.empty());
    return seen;
}

TEST(ModelFuzzReplay, SeedsReadCompletely) {
    const auto files = seeds();
    // Guards against an empty or wrong fixture folder, with which the loop would pass without
    // testing anything.
    ASSERT_GE(files.size(), 5u);
    for (const auto& file : files) {
        const std::string bytes = readAll(file);
        const bool wellFormed = file.filename() != "malformed.xml";
        EXPECT_EQ(replay(bytes) > 0, wellFormed) << file;
    }
}

TEST(ModelFuzzReplay, CutCopiesNeverCrash) {
    for (const auto& file : seeds()) {
        const std::string bytes = readAll(file);
        // Spreads about 300 cuts over a file: 3000 bytes give a step of 10. For files under 300
        // bytes the division gives 0, and the minimum of 1 keeps the loops from standing still.
        const std::size_t step = std::max<std::size_t>(1, bytes.size() / 300);
        for (std::size_t cut = 0; cut <= bytes.size(); cut += step) replay(bytes.substr(0, cut));
        // The loop above keeps the start of the file, this one the end. Both include cut == size,
        // where substr still is valid and gives the whole text or an empty one.
        for (std::size_t cut = 0; cut <= bytes.size(); cut += step) replay(bytes.substr(cut));
    }
}

TEST(ModelFuzzReplay, DamagedCopiesNeverCrash) {
    const char replacements[] = {'\0', '<', '>', '&', '"', '/', '\xff', '\xc3', ' '};
    for (const auto& file : seeds()) {
        const std::string bytes = readAll(file);
        const std::size_t step = std::max<std::size_t>(1, bytes.size() / 150);
        // The position chooses the replacement: with a step of 10, position 0 gets the zero byte
        // and position 10, as 10 % 9 = 1, gets '<'.
        for (std::size_t at = 0; at < bytes.size(); at += step) {
            std::string damaged = bytes;
            damaged[at] = replacements[at % sizeof replacements];
            replay(damaged);
        }
    }
}

TEST(ModelFuzzReplay, HostileShapesNeverCrash) {
    // 20000 unclosed pairs of elements, 40000 levels deep, to strain whatever handles nesting.
    std::string deep;
    for (int i = 0; i < 20000; ++i) deep += "<Pages><PageGroup>";
    deep += "<Asset name='x' path='y'/>";
    std::string wide = "<App><AlphabetDataRoot>";
    for (int i = 0; i < 5000; ++i)
        wide += "<Letter EligibleForGame='1'><Name>a</Name><Words><Word/></Words></Letter>";
    wide += "</AlphabetDataRoot></App>";
    // One pair of tags in deep is 18 bytes, so the substr keeps 500 whole pairs. The UTF-16 text
    // states its length of 14 because it contains zero bytes, at which a plain literal would end.
    const std::string inputs[] = {
        deep,
        "<App>" + deep.substr(0, 18 * 500) + "</PageGroup></Pages>",
        wide,
        std::string("\xef\xbb\xbf<App><Language>Hindi</Language></App>"),
        std::string("\xff\xfe<\0A\0p\0p\0/\0>\0", 14),  // UTF-16
        "<!DOCTYPE App [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;'>]><App>&b;</App>",
        "<App><Colors><Color>#zzzzzz</Color><Color>#ffffffffffffffffffffff</Color></Colors></App>",
        "<App><ConfigurationValues><Configuration value='1e999'/><Configuration "
        "value='-nan'/></ConfigurationValues></App>",
    };
    for (const std::string& input : inputs) replay(input);
}

}  // namespace
