/*
 * Converts text typed for a legacy Devanagari font, where codes stand for glyphs in typing order,
 * into Unicode in logical order. krutiDevToUnicode decodes the UTF-8, folds variant codes and
 * repairs double typing, then tokenize replaces the longest matching key at each position by its
 * table value. Signs whose place depends on neighbouring letters leave a private-use marker, which
 * placeISigns and placeRephs replace by the real sign in its Unicode position. tidy and normalize
 * then settle the order and composition of the result. The passes share no state but the constant
 * table and its index, and rely on running in this order.
 */
#include "runtime/text/KrutiDev.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rt {

namespace {

// Chooses the branch in tokenize. Only plain, colonOrVisarga and dashOrGlyph write the row's
// unicode value; the other kinds write markers and signs of their own, so editing the value in
// such a row does not change the output.
enum class Kind {
    plain,
    preI,                  // f: the i-sign typed before its consonant cluster
    preIAnusvara,          // the same with anusvara
    reph,                  // Z: reph typed after its syllable
    rephThenPreI,          // reph in place, then an i-sign for the following cluster
    rephThenPreIAnusvara,  // the same with anusvara
    iiThenReph,            // ii-sign, then a reph that moves back
    rephThenAnusvara,      // a reph that moves back, then an anusvara that stays
    colonOrVisarga,        // %: the only colon the font has, and the visarga
    dashOrGlyph,           // en and em dash: a letter glyph only before a letter code
};

// The legacy key must not be empty, since rowsByFirst files each row under its first character.
struct Row {
    std::u32string_view legacy;
    std::u32string_view unicode;
    Kind kind;
};

// Longest keys first; keys of equal length keep the order of the reference table.
constexpr Row rows[] = {
    {U"vks", U"\u0913", Kind::plain},
    {U"vkS", U"\u0914", Kind::plain},
    {U"vkW", U"\u0911", Kind::plain},
    {U"<\u00AA\u00AA", U"\u0922\u094D\u0930", Kind::plain},
    {U"[+k", U"\u0916\u093C", Kind::plain},
    {U"[k+", U"\u0916\u093C", Kind::plain},
    {U"v\u201A", U"\u0911", Kind::plain},
    {U"vk", U"\u0906", Kind::plain},
    {U"b\u00B1", U"\u0908\u0902", Kind::plain},
    {U"bZ", U"\u0908", Kind::plain},
    {U",W", U"\u090D", Kind::plain},
    {U",s", U"\u0910", Kind::plain},
    {U"Dk", U"\u0915", Kind::plain},
    {U"[k", U"\u0916", Kind::plain},
    {U"Xk", U"\u0917", Kind::plain},
    {U"?k", U"\u0918", Kind::plain},
    {U"Pk", U"\u091A", Kind::plain},
    {U"Tk", U"\u091C", Kind::plain},
    {U"\u00F7k", U"\u091D", Kind::plain},
    {U"\u00D6k", U"\u091D", Kind::plain},
    {U".k", U"\u0923", Kind::plain},
    {U"Rk", U"\u0924", Kind::plain},
    {U"Fk", U"\u0925", Kind::plain},
    {U"/k", U"\u0927", Kind::plain},
    {U"\u00E8k", U"\u0927", Kind::plain},
    {U"\u00CBk", U"\u0927", Kind::plain},
    {U"Uk", U"\u0928", Kind::plain},
    {U"Ik", U"\u092A", Kind::plain},
    {U"\u00B6k", U"\u092B", Kind::plain},
    {U"Ck", U"\u092C", Kind::plain},
    {U"Hk", U"\u092D", Kind::plain},
    {U"Ek", U"\u092E", Kind::plain},
    {U"\u00B8k", U"\u092F", Kind::plain},
    {U"Yk", U"\u0932", Kind::plain},
    {U"Ok", U"\u0935", Kind::plain},
    {U"'k", U"\u0936", Kind::plain},
    {U"\u00DCk", U"\u0936", Kind::plain},
    {U"\"k", U"\u0937", Kind::plain},
    {U"Lk", U"\u0938", Kind::plain},
    {U"{k", U"\u0915\u094D\u0937", Kind::plain},
    {U"\u00D9k", U"\u0924\u094D\u0924", Kind::plain},
    {U"\u0178k", U"\u0924\u094D\u0924", Kind::plain},
    {U"\u00ABk", U"\u0924\u094D\u0930", Kind::plain},
    {U"\u2122k", U"\u0928\u094D\u0928", Kind::plain},
    {U"\u00BAz", U"\u0939\u094D\u0930", Kind::plain},
    {U"V\u00AA", U"\u091F\u094D\u0930", Kind::plain},
    {U"M\u00AA", U"\u0921\u094D\u0930", Kind::plain},
    {U"N\u00AA", U"\u091B\u094D\u0930", Kind::plain},
    {U"B\u00AA", U"\u0920\u094D\u0930", Kind::plain},
    {U"<\u00AA", U"\u0922\u094D\u0930", Kind::plain},
    {U"N\u00EE", U"\u091B\u094D\u092F", Kind::plain},
    {U"V\u00EE", U"\u091F\u094D\u092F", Kind::plain},
    {U"B\u00EE", U"\u0920\u094D\u092F", Kind::plain},
    {U"M\u00EE", U"\u0921\u094D\u092F", Kind::plain},
    {U"<\u00EE", U"\u0922\u094D\u092F", Kind::plain},
    {U"xz", U"\u0917\u094D\u0930", Kind::plain},
    {U"d+", U"\u0915\u093C", Kind::plain},
    {U"x+", U"\u0917\u093C", Kind::plain},
    {U"t+", U"\u091C\u093C", Kind::plain},
    {U"M+", U"\u0921\u093C", Kind::plain},
    {U"<+", U"\u0922\u093C", Kind::plain},
    {U"Q+", U"\u092B\u093C", Kind::plain},
    {U";+", U"\u092F\u093C", Kind::plain},
    {U"j+", U"\u0931", Kind::plain},
    {U"u+", U"\u0929", Kind::plain},
    {U"[+", U"\u0916\u093C\u094D", Kind::plain},
    {U"T+", U"\u091C\u093C\u094D", Kind::plain},
    {U"\u00B6+", U"\u092B\u093C\u094D", Kind::plain},
    {U"AA", U"\u0965", Kind::plain},
    {U"ks", U"\u094B", Kind::plain},
    {U"kS", U"\u094C", Kind::plain},
    {U"kW", U"\u0949", Kind::plain},
    {U"v", U"\u0905", Kind::plain},
    {U"\u00C3", U"\u0908", Kind::plain},
    {U"b", U"\u0907", Kind::plain},
    {U"m", U"\u0909", Kind::plain},
    {U"\u00C5", U"\u090A", Kind::plain},
    {U"_", U"\u090B", Kind::plain},
    {U",", U"\u090F", Kind::plain},
    {U"\u201A", U"\u0949", Kind::plain},
    {U"k", U"\u093E", Kind::plain},
    {U"f", U"\u093F", Kind::preI},
    {U"h", U"\u0940", Kind::plain},
    {U"q", U"\u0941", Kind::plain},
    {U"w", U"\u0942", Kind::plain},
    {U"`", U"\u0943", Kind::plain},
    {U"s", U"\u0947", Kind::plain},
    {U"S", U"\u0948", Kind::plain},
    {U"W", U"\u0945", Kind::plain},
    {U"a", U"\u0902", Kind::plain},
    {U"\u00A1", U"\u0901", Kind::plain},
    {U"%", U"\u0903", Kind::colonOrVisarga},
    {U"~", U"\u094D", Kind::plain},
    {U"+", U"\u093C", Kind::plain},
    {U"Z", U"\u0930\u094D", Kind::reph},
    {U"z", U"\u094D\u0930", Kind::plain},
    {U"\u00AA", U"\u094D\u0930", Kind::plain},
    {U"\u00EE", U"\u094D\u092F", Kind::plain},
    {U"\u00D3", U"\u094D\u092F", Kind::plain},
    {U"\u00C8", U"\u0940\u0902", Kind::plain},
    {U"\u00C7", U"\u093F\u0902", Kind::preIAnusvara},
    {U"\u00C6", U"\u0930\u094D\u093F", Kind::rephThenPreI},
    {U"\u00C9", U"\u0930\u094D\u093F\u0902", Kind::rephThenPreIAnusvara},
    {U"\u00CA", U"\u0940\u0930\u094D", Kind::iiThenReph},
    {U"\u00B1", U"\u0930\u094D\u0902", Kind::rephThenAnusvara},
    {U"\u00B7", U"\u093D", Kind::plain},
    {U"\u2022", U"\u093D", Kind::plain},
    {U"\u2219", U"\u093D", Kind::plain},
    {U"d", U"\u0915", Kind::plain},
    {U"x", U"\u0917", Kind::plain},
    {U"\u00C4", U"\u0918", Kind::plain},
    {U"\u00B3", U"\u0919", Kind::plain},
    {U"p", U"\u091A", Kind::plain},
    {U"N", U"\u091B", Kind::plain},
    {U"t", U"\u091C", Kind::plain},
    {U">", U"\u091D", Kind::plain},
    {U"\u00A5", U"\u091E", Kind::plain},
    {U"\u00B4", U"\u091E", Kind::plain},
    {U"V", U"\u091F", Kind::plain},
    {U"B", U"\u0920", Kind::plain},
    {U"M", U"\u0921", Kind::plain},
    {U"<", U"\u0922", Kind::plain},
    {U"r", U"\u0924", Kind::plain},
    {U"n", U"\u0926", Kind::plain},
    {U"u", U"\u0928", Kind::plain},
    {U"i", U"\u092A", Kind::plain},
    {U"Q", U"\u092B", Kind::plain},
    {U"c", U"\u092C", Kind::plain},
    {U"e", U"\u092E", Kind::plain},
    {U";", U"\u092F", Kind::plain},
    {U"j", U"\u0930", Kind::plain},
    {U"y", U"\u0932", Kind::plain},
    {U"G", U"\u0933", Kind::plain},
    {U"o", U"\u0935", Kind::plain},
    {U"l", U"\u0938", Kind::plain},
    {U"g", U"\u0939", Kind::plain},
    {U"\u00D2", U"\u092D", Kind::plain},
    {U"D", U"\u0915\u094D", Kind::plain},
    {U"[", U"\u0916\u094D", Kind::plain},
    {U"X", U"\u0917\u094D", Kind::plain},
    {U"?", U"\u0918\u094D", Kind::plain},
    {U"P", U"\u091A\u094D", Kind::plain},
    {U"T", U"\u091C\u094D", Kind::plain},
    {U"\u00F7", U"\u091D\u094D", Kind::plain},
    {U"\u00D6", U"\u091D\u094D", Kind::plain},
    {U".", U"\u0923\u094D", Kind::plain},
    {U"R", U"\u0924\u094D", Kind::plain},
    {U"F", U"\u0925\u094D", Kind::plain},
    {U"/", U"\u0927\u094D", Kind::plain},
    {U"\u00E8", U"\u0927\u094D", Kind::plain},
    {U"\u00CB", U"\u0927\u094D", Kind::plain},
    {U"U", U"\u0928\u094D", Kind::plain},
    {U"I", U"\u092A\u094D", Kind::plain},
    {U"\u00B6", U"\u092B\u094D", Kind::plain},
    {U"C", U"\u092C\u094D", Kind::plain},
    {U"H", U"\u092D\u094D", Kind::plain},
    {U"E", U"\u092E\u094D", Kind::plain},
    {U"\u00B8", U"\u092F\u094D", Kind::plain},
    {U"Y", U"\u0932\u094D", Kind::plain},
    {U"O", U"\u0935\u094D", Kind::plain},
    {U"'", U"\u0936\u094D", Kind::plain},
    {U"\u00DC", U"\u0936\u094D", Kind::plain},
    {U"\"", U"\u0937\u094D", Kind::plain},
    {U"L", U"\u0938\u094D", Kind::plain},
    {U"\u00BA", U"\u0939\u094D", Kind::plain},
    {U"{", U"\u0915\u094D\u0937\u094D", Kind::plain},
    {U"\u00D9", U"\u0924\u094D\u0924\u094D", Kind::plain},
    {U"\u0178", U"\u0924\u094D\u0924\u094D", Kind::plain},
    {U"\u00AB", U"\u0924\u094D\u0930\u094D", Kind::plain},
    {U"\u2122", U"\u0928\u094D\u0928\u094D", Kind::plain},
    {U"K", U"\u091C\u094D\u091E", Kind::plain},
    {U"J", U"\u0936\u094D\u0930", Kind::plain},
    {U"=", U"\u0924\u094D\u0930", Kind::plain},
    {U")", U"\u0926\u094D\u0927", Kind::plain},
    {U"|", U"\u0926\u094D\u092F", Kind::plain},
    {U"}", U"\u0926\u094D\u0935", Kind::plain},
    {U"\u00F4", U"\u0915\u094D\u0915", Kind::plain},
    {U"\u00E4", U"\u0915\u094D\u0924", Kind::plain},
    {U"\u00D8", U"\u0915\u094D\u0930", Kind::plain},
    {U"\u00E7", U"\u092A\u094D\u0930", Kind::plain},
    {U"\u00C1", U"\u092A\u094D\u0930", Kind::plain},
    {U"\u00DD", U"\u092B\u094D\u0930", Kind::plain},
    {U"\u00E6", U"\u0926\u094D\u0930", Kind::plain},
    {U"\u00ED", U"\u0926\u094D\u0926", Kind::plain},
    {U"\u00CC", U"\u0926\u094D\u0926", Kind::plain},
    {U"\u00EA", U"\u091F\u094D\u091F", Kind::plain},
    {U"\u00CD", U"\u091F\u094D\u091F", Kind::plain},
    {U"\u00EB", U"\u091F\u094D\u0920", Kind::plain},
    {U"\u00CE", U"\u091F\u094D\u0920", Kind::plain},
    {U"\u00EC", U"\u0921\u094D\u0921", Kind::plain},
    {U"\u00CF", U"\u0921\u094D\u0921", Kind::plain},
    {U"\u00EF", U"\u0921\u094D\u0922", Kind::plain},
    {U"\u00D4", U"\u0921\u094D\u0922", Kind::plain},
    {U"\u00E9", U"\u0928\u094D\u0928", Kind::plain},
    {U"\u00E0", U"\u0939\u094D\u0928", Kind::plain},
    {U"\u00E1", U"\u0939\u094D\u092F", Kind::plain},
    {U"\u00E3", U"\u0939\u094D\u092E", Kind::plain},
    {U"\u00E2", U"\u0939\u0943", Kind::plain},
    {U"\u00D1", U"\u0915\u0943", Kind::plain},
    {U"\u2014", U"\u0915\u0943", Kind::dashOrGlyph},
    {U"\u2013", U"\u0926\u0943", Kind::dashOrGlyph},
    {U"#", U"\u0930\u0941", Kind::plain},
    {U":", U"\u0930\u0942", Kind::plain},
    {U"\u00A3", U"\u0916\u094D\u0930", Kind::plain},
    {U"\u00F0", U"\u0920\u094D\u0920", Kind::plain},
    {U"\u00F3", U"\u0938\u094D\u0924\u094D\u0930", Kind::plain},
    {U"\u00F9", U"\u0926\u094D\u092E", Kind::plain},
    {U"\u00E5", U"\u0966", Kind::plain},
    {U"\u0192", U"\u0967", Kind::plain},
    {U"\u201E", U"\u0968", Kind::plain},
    {U"\u2026", U"\u0969", Kind::plain},
    {U"\u2020", U"\u096A", Kind::plain},
    {U"\u2021", U"\u096B", Kind::plain},
    {U"\u02C6", U"\u096C", Kind::plain},
    {U"\u2030", U"\u096D", Kind::plain},
    {U"\u0160", U"\u096E", Kind::plain},
    {U"\u2039", U"\u096F", Kind::plain},
    {U"A", U"\u0964", Kind::plain},
    {U"-", U".", Kind::plain},
    {U"&", U"-", Kind::plain},
    {U"]", U",", Kind::plain},
    {U"\\", U"?", Kind::plain},
    {U"(", U";", Kind::plain},
    {U"@", U"/", Kind::plain},
    {U"\u00BC", U"(", Kind::plain},
    {U"\u00BD", U")", Kind::plain},
    {U"\u00BF", U"{", Kind::plain},
    {U"\u00C0", U"}", Kind::plain},
    {U"\u00BE", U"=", Kind::plain},
    {U"^", U"\u2018", Kind::plain},
    {U"*", U"\u2019", Kind::plain},
    {U"\u00DE", U"\u201C", Kind::plain},
    {U"\u00DF", U"\u201D", Kind::plain},
    {U"\u0152", U"\u0970", Kind::plain},
    {U"\u00F1", U"\u0970", Kind::plain},
};

// Markers for signs that move once the whole text is tokenized (private-use code points).
constexpr char32_t markI = 0xE001;
constexpr char32_t markIAnusvara = 0xE002;
// Unlike the two i markers, this one is carried backwards, to the front of the syllable before it.
// No table value lies in the private-use range, so a converted letter is never taken for a marker.
constexpr char32_t markReph = 0xE003;

constexpr char32_t halant = 0x094D;
constexpr char32_t nukta = 0x093C;
constexpr char32_t anusvara = 0x0902;
constexpr char32_t candrabindu = 0x0901;
constexpr char32_t signI = 0x093F;
constexpr char32_t ra = 0x0930;

bool isConsonant(char32_t c) {
    return (c >= 0x0915 && c <= 0x0939) || (c >= 0x0958 && c <= 0x095F);
}

bool isVowelSign(char32_t c) {
    return (c >= 0x093E && c <= 0x094C) || c == 0x0962 || c == 0x0963;
}

bool isNasal(char32_t c) {
    return c == anusvara || c == candrabindu;
}

// cp1252 characters of the bytes 0x80-0x9F (0 where the byte is undefined).
constexpr std::array<char32_t, 32> cp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Brings different codes for one glyph to the form used in the table's keys. The private-use range
// is shifted down first so that its result can still go through the cp1252 step: U+F099 becomes
// 0x99 and then U+2122, which is a key. Bytes undefined in cp1252 stay as they are.
char32_t foldLookAlike(char32_t c) {
    if (c >= 0xF020 && c <= 0xF0FF) c -= 0xF000;
    if (c >= 0x80 && c <= 0x9F && cp1252High[c - 0x80]) return cp1252High[c - 0x80];
    return c;
}

// A byte that cannot start a sequence, or a sequence cut off by the end of the text, gives U+FFFD
// and advances one byte, so decoding resumes at the next byte.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask drops the length bits of the lead byte. For E0 A4 95, 0x7F >> 3 is 0x0F and
        // leaves 0; the two following bytes add 0x24 and 0x15, and 0x24 << 6 | 0x15 is U+0915.
        char32_t c = len == 1 ? b : b & (0x7F >> len);
        for (int k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(c);
        i += len;
    }
    return out;
}

std::string encodeUtf8(const std::u32string& s) {
    std::string out;
    out.reserve(s.size() * 3);
    for (char32_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Scans again until a pass finds nothing, because a replacement can complete a new match behind
// the point where the scan resumes: ZZZ becomes ZZ in the first pass and Z in the second. A
// replacement that contains its own pattern would never end.
void replaceAll(std::u32string& s, std::u32string_view from, std::u32string_view to) {
    for (bool again = true; again;) {
        again = false;
        for (size_t p = s.find(from); p != std::u32string::npos; p = s.find(from, p + to.size())) {
            s.replace(p, from.size(), to);
            again = true;
        }
    }
}

// Typing-error repairs common in legacy text.
void cleanUp(std::u32string& s) {
    // These patterns are legacy codes, so they must run before tokenize. The doubled a has to go
    // before the sas rule: saas becomes sas and then sa, while in the other order sas would be
    // left over.
    replaceAll(s, U"ZZ", U"Z");
    replaceAll(s, U"aa", U"a");
    replaceAll(s, U"sas", U"sa");
    replaceAll(s, U"=kk", U"=k");
    // The = key already gives a complete letter, so when an i-sign was typed before it with f, the
    // k, which would add an aa-sign, is dropped.
    replaceAll(s, U"f=k", U"f=");
}

// Index from a first character to the rows that start with it, built on first use. Longer keys
// come first so that tokenize can take its first hit: vks must match as the one vowel U+0913, not
// as v and then ks, which would give U+0905 U+094B.
const std::unordered_map<char32_t, std::vector<const Row*>>& rowsByFirst() {
    static const auto index = [] {
        std::unordered_map<char32_t, std::vector<const Row*>> m;
        for (const Row& r : rows) m[r.legacy[0]].push_back(&r);
        for (auto& [c, list] : m) {
            std::stable_sort(list.begin(), list.end(),
                             [](const Row* a, const Row* b) { return a->legacy.size() > b->legacy.size(); });
        }
        return m;
    }();
    return index;
}

// Judges legacy codes, not Unicode: A is listed because the table turns it into a danda, and keys
// such as - and & because they give ordinary punctuation.
bool isPunctuationKey(char32_t c) {
    return std::u32string_view(U" \t\r\n-&]\\(@\u00BC\u00BDA!").find(c) != std::u32string_view::npos ||
           (c >= U'0' && c <= U'9');
}

// Adds a table value and repairs the seam with what is already there. D gives U+0915 U+094D and z
// gives U+094D U+0930; the second halant is dropped, leaving U+0915 U+094D U+0930.
void append(std::u32string& out, std::u32string_view value) {
    if (value.empty()) return;
    // A phala after a half glyph: keep one halant.
    if (!out.empty() && out.back() == halant && value.front() == halant) value.remove_prefix(1);
    // A nukta typed after a half glyph belongs before its halant.
    if (value == U"\u093C" && out.size() >= 2 && out.back() == halant && isConsonant(out[out.size() - 2])) {
        // D followed by + thus ends as U+0915 U+093C U+094D. clusterEnd and placeRephs expect the
        // nukta there, between letter and halant.
        out.insert(out.size() - 1, 1, nukta);
        return;
    }
    out += value;
}

std::u32string tokenize(const std::u32string& in) {
    const auto& index = rowsByFirst();
    std::u32string out;
    for (size_t i = 0; i < in.size();) {
        const Row* match = nullptr;
        if (auto it = index.find(in[i]); it != index.end()) {
            for (const Row* r : it->second) {
                if (in.compare(i, r->legacy.size(), r->legacy) == 0) {
                    match = r;
                    break;
                }
            }
        }
        if (!match) {
            // Characters without a key, such as spaces, digits and Devanagari already in Unicode,
            // pass through unchanged.
            out += in[i++];
            continue;
        }
        size_t next = i + match->legacy.size();
        switch (match->kind) {
            case Kind::plain:
                append(out, match->unicode);
                break;
            case Kind::preI:
                out += markI;
                break;
            case Kind::preIAnusvara:
                out += markIAnusvara;
                break;
            case Kind::reph:
                out += markReph;
                break;
            case Kind::rephThenPreI:
                // The ra and halant already stand in their final place, ahead of the next cluster,
                // so only the i-sign needs a marker. Followed by d, this becomes U+0930 U+094D
                // U+0915 U+093F once placeISigns has run.
                out += U"\u0930\u094D", out += markI;
                break;
            case Kind::rephThenPreIAnusvara:
                out += U"\u0930\u094D", out += markIAnusvara;
                break;
            case Kind::iiThenReph:
                // placeRephs steps back over the ii-sign written here, so after d the result is
                // U+0930 U+094D U+0915 U+0940.
                out += U'\u0940', out += markReph;
                break;
            case Kind::rephThenAnusvara:
                out += markReph, out += anusvara;
                break;
            case Kind::colonOrVisarga: {
                // The start of the text counts as a space, so a leading % is a colon. It is also
                // one after a digit, as in 10%, and before &, the hyphen key, where the pair comes
                // out as a colon and hyphen. After a letter, as in d%, it is the visarga.
                char32_t before = i == 0 ? U' ' : in[i - 1];
                bool colon = before == U' ' || before == U'\t' || before == U'\n' ||
                             (before >= U'0' && before <= U'9') || (next < in.size() && in[next] == U'&');
                if (colon)
                    out += U':';
                else
                    append(out, match->unicode);
                break;
            }
            case Kind::dashOrGlyph:
                // A dash at the very end or before a space, digit or punctuation key remains a
                // dash, while U+2013 followed by r becomes U+0926 U+0943 and then the letter.
                if (next < in.size() && !isPunctuationKey(in[next]))
                    append(out, match->unicode);
                else
                    out += in[i];
                break;
        }
        i = next;
    }
    return out;
}

// End of the consonant cluster that starts at `p` (p itself when no consonant starts there).
size_t clusterEnd(const std::u32string& s, size_t p) {
    if (p >= s.size() || !isConsonant(s[p])) return p;
    size_t q = p + 1;
    if (q < s.size() && s[q] == nukta) ++q;
    // A halant is taken only together with a consonant after it, so the halant of a trailing half
    // letter stays outside the cluster. For U+0938 U+094D U+0924 starting at 0, q goes from 1 to
    // 3.
    while (q + 1 < s.size() && s[q] == halant && isConsonant(s[q + 1])) {
        q += 2;
        if (q < s.size() && s[q] == nukta) ++q;
    }
    return q;
}

// Moves each i-sign from before its cluster, where it was typed, to after it. The keys f, L, r
// arrive as markI U+0938 U+094D U+0924 and leave as U+0938 U+094D U+0924 U+093F. With no consonant
// following, the sign takes the marker's own place.
void placeISigns(std::u32string& s) {
    for (size_t p = 0; p < s.size(); ++p) {
        if (s[p] != markI && s[p] != markIAnusvara) continue;
        bool withAnusvara = s[p] == markIAnusvara;
        s.erase(p, 1);
        // Nasal signs between the marker and its consonant would make clusterEnd find no cluster,
        // so they are lifted out and put back after the sign.
        std::u32string kept;
        while (p < s.size() && isNasal(s[p])) kept += s[p], s.erase(p, 1);
        size_t end = clusterEnd(s, p);
        std::u32string sign(1, signI);
        if (withAnusvara) sign += anusvara;
        sign += kept;
        s.insert(end, sign);
        // Resumes behind the inserted sign. No marker is skipped, since a cluster holds only
        // consonants, nuktas and halants.
        p = end + sign.size() - 1;
    }
}

// Replaces each marker by ra and halant at the front of the syllable before it: d, e, Z arrive as
// U+0915 U+092E markReph and leave as U+0915 U+0930 U+094D U+092E. The i-signs already stand
// behind their clusters by now and are stepped over like other vowel signs. If no consonant is
// found, the pair goes where the marker was.
void placeRephs(std::u32string& s) {
    for (size_t p = 0; p < s.size(); ++p) {
        if (s[p] != markReph) continue;
        s.erase(p, 1);
        size_t q = p;
        while (q > 0 && (isVowelSign(s[q - 1]) || isNasal(s[q - 1]))) --q;
        if (q > 0 && s[q - 1] == nukta) --q;
        size_t at = p;
        if (q > 0 && isConsonant(s[q - 1])) {
            --q;
            // Each round needs, going backwards, a halant, perhaps a nukta, and a consonant; only
            // then does q move, so it always rests on a consonant. For U+0938 U+094D U+0924, q
            // goes from 2 to 0 and the reph lands before the whole cluster.
            for (;;) {
                size_t r = q;
                if (r == 0 || s[r - 1] != halant) break;
                --r;
                if (r > 0 && s[r - 1] == nukta) --r;
                if (r == 0 || !isConsonant(s[r - 1])) break;
                q = r - 1;
            }
            at = q;
        }
        s.insert(at, U"\u0930\u094D");
        // The insertion point is never past p, so this is p + 1. With the loop's own step it
        // passes the two inserted characters and lands on the first unread one.
        p = std::max(p, at) + 1;
    }
}

// Settles signs in the order nukta, vowel sign, nasal, then joins split vowels. Nasals move first,
// so that U+093E U+0902 U+0947 becomes U+093E U+0947 U+0902 and the pair can join into U+094B.
// Each swap moves a nasal to the right, so the loop ends.
void tidy(std::u32string& s) {
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i + 1 < s.size(); ++i) {
            if (isNasal(s[i]) && isVowelSign(s[i + 1])) std::swap(s[i], s[i + 1]), again = true;
        }
    }
    // The swaps above can bring two equal nasals together, so duplicates are removed only now. An
    // anusvara beside a candrabindu is kept.
    for (size_t i = 0; i + 1 < s.size();) {
        if (isNasal(s[i]) && s[i + 1] == s[i])
            s.erase(i + 1, 1);
        else
            ++i;
    }
    // A nukta typed after the vowel sign goes back to its letter, where normalize can compose it.
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i + 1 < s.size(); ++i) {
            if (isVowelSign(s[i]) && s[i + 1] == nukta) std::swap(s[i], s[i + 1]), again = true;
        }
    }
    replaceAll(s, U"\u093E\u0947", U"\u094B");
    replaceAll(s, U"\u093E\u0948", U"\u094C");
    replaceAll(s, U"\u093E\u0945", U"\u0949");
    replaceAll(s, U"\u0906\u0945", U"\u0911");
    replaceAll(s, U"\u094D\u094D", U"\u094D");
}

// NFC for the Devanagari this conversion produces: the nukta letters U+0958-U+095F are excluded
// from composition, while NNNA, RRA and LLLA compose.
void normalize(std::u32string& s) {
    // Indexed by c - 0x0958, so the entries must follow the order of the code points: U+095C takes
    // entry 4, U+0921.
    static constexpr char32_t nuktaBase[] = {0x0915, 0x0916, 0x0917, 0x091C, 0x0921, 0x0922, 0x092B, 0x092F};
    std::u32string out;
    out.reserve(s.size());
    for (char32_t c : s) {
        if (c >= 0x0958 && c <= 0x095F) {
            out += nuktaBase[c - 0x0958];
            out += nukta;
        } else if (c == nukta && !out.empty() &&
                   (out.back() == 0x0928 || out.back() == ra || out.back() == 0x0933)) {
            // For these three letters the composed form is the next code point: U+0928 with a
            // nukta becomes U+0929. Only a nukta directly after the letter composes, which is why
            // tidy runs first.
            out.back() += 1;
        } else {
            out += c;
        }
    }
    s = std::move(out);
}

}  // namespace

// Only for text in the legacy encoding, and only once: ordinary Latin letters are keys too, and a
// second run would spoil the result, since - becomes a full stop and a full stop is itself the key
// for U+0923 U+094D.
std::string krutiDevToUnicode(const std::string& legacy) {
    std::u32string s = decodeUtf8(legacy);
    // Must come before cleanUp, whose patterns are plain codes: a doubled U+F05A is recognized
    // only once both have become Z.
    for (char32_t& c : s) c = foldLookAlike(c);
    cleanUp(s);
    s = tokenize(s);
    placeISigns(s);
    placeRephs(s);
    tidy(s);
    normalize(s);
    return encodeUtf8(s);
}

}  // namespace rt
