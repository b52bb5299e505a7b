#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "runtime/text/KrutiDev.h"

namespace {

struct Vector {
    std::string legacy, expected, meaning;
};

std::vector<Vector> readVectors() {
    std::ifstream in(std::string(ABCPLAY_FIXTURES) + "/render/krutidev-vectors.tsv");
    std::vector<Vector> rows;
    std::string line;
    while (std::getline(in, line)) {
        auto a = line.find('\t');
        auto b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        rows.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    }
    return rows;
}

TEST(KrutiDev, ConvertsEveryReferenceVector) {
    auto rows = readVectors();
    ASSERT_GT(rows.size(), 100u) << "vector file missing or unreadable";
    for (const Vector& v : rows) {
        EXPECT_EQ(rt::krutiDevToUnicode(v.legacy), v.expected) << v.legacy << "  " << v.meaning;
    }
}

TEST(KrutiDev, PassesThroughWhatIsNoKrutiCode) {
    EXPECT_EQ(rt::krutiDevToUnicode(""), "");
    EXPECT_EQ(rt::krutiDevToUnicode(" 12 "), " 12 ");
    // Text already in Devanagari is left alone.
    EXPECT_EQ(rt::krutiDevToUnicode("\u0915\u092e"), "\u0915\u092e");
}

TEST(KrutiDev, SurvivesBrokenInput) {
    // A lone i-sign, a reph with nothing before it, and invalid UTF-8 give text, not a crash.
    EXPECT_EQ(rt::krutiDevToUnicode("f"), "\u093f");
    EXPECT_EQ(rt::krutiDevToUnicode("Z"), "\u0930\u094d");
    EXPECT_FALSE(rt::krutiDevToUnicode("\xff\xfe d").empty());
}

TEST(KrutiDev, FoldsLatin1MisreadingsAndSymbolFontCodes) {
    // Byte 0x83 read as Latin-1 (U+0083) or as a symbol-font code (U+F083) is still the digit one.
    EXPECT_EQ(rt::krutiDevToUnicode("\u0083"), "\u0967");
    EXPECT_EQ(rt::krutiDevToUnicode("\uf083"), "\u0967");
}

}  // namespace
