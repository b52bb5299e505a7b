#include <gtest/gtest.h>

#include <algorithm>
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

// What the voice is asked to say (speech.tsv, written by the speech build) against the table of spoken
// forms: every word of the table is said as the table gives it wherever a recording has it, and no
// recording asks the voice for a spelling it misreads.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    auto flush = [&] {
        while (!word.empty() && word.back() == '-') word.pop_back();
        if (!word.empty()) out.push_back(word);
        word.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        std::string ch = text.substr(i, n);
        // U+0900..U+097F; a hyphen inside a word (यो-यो) belongs to it.
        bool devanagari =
            n == 3 && c == 0xE0 && (static_cast<unsigned char>(text[i + 1]) & 0xFE) == 0xA4 && ch != "\u0964";
        if (devanagari || (ch == "-" && !word.empty())) {
            word += ch;
        } else {
            flush();
        }
        i += n;
    }
    flush();
    return out;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

TEST(HindiSpeech, EveryWordOfTheSpokenFormsIsSaidAsTheTableGivesIt) {
    auto recordings = tsv("speech.tsv");  // path, stretch, written, spoken
    ASSERT_FALSE(recordings.empty());
    for (const auto& form : tsv("spoken-forms.tsv")) {
        const std::string& written = form.at(0);
        const std::string& said = form.at(1);
        SCOPED_TRACE(written);
        int found = 0;
        for (const auto& r : recordings) {
            auto w = words(r.at(2));
            if (std::find(w.begin(), w.end(), written) == w.end()) continue;
            ++found;
            auto s = words(r.at(3));
            EXPECT_NE(std::find(s.begin(), s.end(), said), s.end()) << r.at(0) << ": " << r.at(3);
        }
        EXPECT_GT(found, 0) << "no recording says it";
    }
}

TEST(HindiSpeech, NoRecordingAsksTheVoiceForASpellingItMisreads) {
    // The voice reads an anusvara as m whatever follows, ऋ and its sign as "ru", ज्ञ as "j-e-n-e", ष as
    // "sh-h", and cannot read a nukta (ड़ and ढ़ come out as the stops).
    const std::pair<const char*, const char*> misread[] = {
        {"\u0902", "anusvara"}, {"\u090B", "ऋ"}, {"\u0943", "the sign of ऋ"},
        {"ज्ञ", "ज्ञ"},           {"\u0937", "ष"}, {"\u093C", "nukta"},
    };
    for (const auto& r : tsv("speech.tsv")) {
        SCOPED_TRACE(r.at(0));
        const std::string& written = r.at(2);
        const std::string& said = r.at(3);
        for (const auto& [part, what] : misread)
            EXPECT_EQ(said.find(part), std::string::npos) << what << ": " << said;
        // The voice's फ is "f": only a written फ़ may become one, a plain फ is asked for as प्ह.
        EXPECT_EQ(occurrences(said, "फ"), occurrences(written, "फ़")) << said;
    }
}

}  // namespace
