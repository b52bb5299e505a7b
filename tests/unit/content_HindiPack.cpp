#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/text/KrutiDev.h"

// The Hindi pack against its Unicode manifest: every text the content file stores in the legacy
// encoding must read back, through the app's own converter, as the manifest wrote it.

namespace {

const std::string source = ABCPLAY_SOURCE_DIR;

std::vector<std::vector<std::string>> tsv(const std::string& name) {
    std::ifstream in(source + "/tools/content/hi/" + name);
    std::vector<std::vector<std::string>> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream s(line);
        std::string field;
        while (std::getline(s, field, '\t')) fields.push_back(field);
        out.push_back(fields);
    }
    return out;
}

struct Manifest {
    std::vector<std::string> letters;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> words;  // word, meaning
    std::vector<std::string> menu;
};

Manifest readManifest() {
    Manifest m;
    for (const auto& row : tsv("letters.tsv")) m.letters.push_back(row.at(0));
    for (const auto& row : tsv("words.tsv")) m.words[row.at(0)].emplace_back(row.at(1), row.at(2));
    for (const auto& row : tsv("menu.tsv")) m.menu.push_back(row.at(0));
    return m;
}

std::string text(const pugi::xml_node& node, const char* child) {
    return node.child(child).text().get();
}

class HindiPack : public ::testing::Test {
  protected:
    void SetUp() override {
        manifest = readManifest();
        ASSERT_FALSE(manifest.letters.empty()) << "no manifest in tools/content/hi";
        auto loaded = data.load_file((source + "/packs/hi/Assets/xml/data.xml").c_str());
        ASSERT_TRUE(loaded) << loaded.description();
        root = data.child("App");
    }
    Manifest manifest;
    pugi::xml_document data;
    pugi::xml_node root;
};

TEST_F(HindiPack, EveryLegacyTextReadsBackAsTheManifestWroteIt) {
    EXPECT_EQ(text(root, "Language"), "Hindi");
    std::vector<pugi::xml_node> letters;
    for (auto l : root.child("AlphabetDataRoot").children("Letter")) letters.push_back(l);
    ASSERT_EQ(letters.size(), manifest.letters.size());
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const std::string& want = manifest.letters[i];
        SCOPED_TRACE(want);
        for (const char* field : {"Name", "DisplayName", "Description"})
            EXPECT_EQ(rt::krutiDevToUnicode(text(letters[i], field)), want) << field;
        EXPECT_EQ(rt::krutiDevToUnicode(text(letters[i], "NextLetter")),
                  manifest.letters[(i + 1) % manifest.letters.size()]);

        const auto& words = manifest.words[want];
        std::size_t w = 0;
        for (auto word : letters[i].child("Words").children("Word")) {
            ASSERT_LT(w, words.size());
            EXPECT_EQ(rt::krutiDevToUnicode(text(word, "Name")), words[w].first);
            EXPECT_EQ(text(word, "Meaning"), words[w].second);
            ++w;
        }
        EXPECT_EQ(w, words.size());
        // Only letters that begin a pictured word take part in the games.
        EXPECT_STREQ(letters[i].attribute("EligibleForGame").value(), words.empty() ? "0" : "1");
    }
    std::vector<std::string> menu;
    for (auto item : root.child("Menu").children("MenuItem"))
        menu.push_back(rt::krutiDevToUnicode(text(item, "Name")));
    EXPECT_EQ(menu, manifest.menu);
}

TEST_F(HindiPack, ConjunctsCarryTheSpecialDisplayNames) {
    const std::map<std::string, std::string> special = {{"क्ष", "{k"}, {"त्र", "="}, {"ज्ञ", "K"}, {"श्र", "J"}};
    std::size_t found = 0;
    for (auto l : root.child("AlphabetDataRoot").children("Letter")) {
        auto it = special.find(rt::krutiDevToUnicode(text(l, "Name")));
        if (it == special.end()) continue;
        EXPECT_EQ(text(l, "DisplayName"), it->second);
        ++found;
    }
    EXPECT_EQ(found, special.size());
}

// The converter's side of the round trip on texts whose typing reorders signs: what the pack's
// generator writes for the i-sign, the reph, nukta letters and ligatures.
TEST(HindiPackTyping, ReorderedSignsReadBackInLogicalOrder) {
    const std::pair<const char*, const char*> cases[] = {
        {"fepZ", "मिर्च"},       // short i before the cluster, reph after it
        {"fNidyh", "छिपकली"},   // short i on the first letter only
        {"f='kwy", "त्रिशूल"},    // short i after a ligature cluster
        {"Q+qVckWy", "फ़ुटबॉल"},  // nukta and the candra o
        {"xqCckjs QksM+ks", "गुब्बारे फोड़ो"},
        {"baæ/kuq\"k", "इंद्रधनुष"},
        {"v%", "अः"},
    };
    for (const auto& [legacy, unicode] : cases) EXPECT_EQ(rt::krutiDevToUnicode(legacy), unicode) << legacy;
}

}  // namespace
