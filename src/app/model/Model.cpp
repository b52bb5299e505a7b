/*
 * Turns an XML content document into what the screens ask for: texts, assets, letter lists, digits
 * and numbers; it also places objects on the stage. parse refuses malformed or too deeply nested
 * input, then setContent trims the document and builds the letter lists from what is left. Lookups
 * start at root and go through children, descendants or text, so without content they give empty
 * or fallback results. The stored node handles point into the shared document and are valid only
 * while it stays in place. The digit conversions read their characters through uiText on each
 * call, so they follow a change of content.
 */
#include "app/model/Model.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "runtime/app/Runtime.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"

namespace {

bool isElement(pugi::xml_node node, const std::string& name) {
    // The type is checked as well because other nodes carry names too: an XML declaration is a
    // node called "xml".
    return node.type() == pugi::node_element && name == node.name();
}

bool isSpace(char c) {
    // The set std::isspace has in the "C" locale, but independent of the locale and valid for
    // negative char values.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Depth of the deepest element, walked without recursion.
int depthOf(const pugi::xml_document& document) {
    int depth = 0, deepest = 0;
    pugi::xml_node current = document.first_child();
    while (current) {
        // depth counts the ancestors below the document, so the root element is level 1 and
        // <a><b/></a> gives 2. Text nodes are walked too but do not count as a level.
        if (current.type() == pugi::node_element) deepest = std::max(deepest, depth + 1);
        if (current.first_child()) {
            current = current.first_child();
            ++depth;
            continue;
        }
        // Climbs until a node has a sibling still to visit. Arriving at the document itself means
        // that the last branch is done.
        while (current && !current.next_sibling()) {
            current = current.parent();
            --depth;
            if (current == document) return deepest;
        }
        if (current) current = current.next_sibling();
    }
    return deepest;
}

void contentLog(const std::string& line) {
    // Stays silent without a Runtime, so content can be set before one exists.
    if (rt::Runtime::exists()) rt::Runtime::get().log("content: " + line);
}

// Cuts `text` to at most `bytes`, never inside a UTF-8 sequence.
std::string cutUtf8(const std::string& text, std::size_t bytes) {
    // In "a" followed by a two-byte character, a limit of 2 lands on that character's second byte;
    // the loop steps back to 1 and only "a" is kept. When end equals the size, nothing is cut and
    // no byte is looked at.
    std::size_t end = std::min(bytes, text.size());
    while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// Leaves out what lies beyond the content limits, so that every reader sees the same trimmed file.
void trim(pugi::xml_document& document) {
    std::vector<pugi::xml_node> letters = Model::descendants(document, "Letter");
    if (letters.size() > Model::maxLetters) {
        // The handles were gathered beforehand, so removing nodes does not disturb a walk. With
        // 300 letters, those at index 256 to 299 go and 44 are logged.
        for (std::size_t i = Model::maxLetters; i < letters.size(); ++i)
            letters[i].parent().remove_child(letters[i]);
        contentLog(std::to_string(letters.size() - Model::maxLetters) + " letters beyond the first " +
                   std::to_string(Model::maxLetters) + " are left out");
        // Drops the handles of the removed letters, which the word loop below would otherwise
        // still follow.
        letters.resize(Model::maxLetters);
    }
    // Every Menu and Apps list, as the readers take the first one of each wherever it is.
    struct List {
        const char* parent;
        const char* child;
        std::size_t max;
        const char* what;
    };
    for (const List& list : {List{"Menu", "MenuItem", Model::maxMenuItems, "menu entries"},
                             List{"Apps", "App", Model::maxApps, "apps"}}) {
        // The limit holds for each parent, while the count runs over all of them: two Menu
        // elements with 20 entries each lose 4 apiece, and 8 are logged.
        std::size_t dropped = 0;
        for (pugi::xml_node parent : Model::descendants(document, list.parent)) {
            std::vector<pugi::xml_node> items = Model::children(parent, list.child);
            for (std::size_t i = list.max; i < items.size(); ++i, ++dropped) parent.remove_child(items[i]);
        }
        if (dropped > 0)
            contentLog(std::to_string(dropped) + " " + list.what + " beyond the first " +
                       std::to_string(list.max) + " are left out");
    }
    std::size_t words = 0;
    for (pugi::xml_node letter : letters) {
        // Only the first Words element of a letter is looked at. A letter without one gives an
        // empty node, hence an empty list.
        std::vector<pugi::xml_node> list = Model::children(letter.child("Words"), "Word");
        for (std::size_t i = Model::maxWordsPerLetter; i < list.size(); ++i, ++words)
            list[i].parent().remove_child(list[i]);
    }
    if (words > 0)
        contentLog(std::to_string(words) + " words beyond the first " +
                   std::to_string(Model::maxWordsPerLetter) + " of their letter are left out");
    std::size_t cut = 0;
    std::vector<pugi::xml_node> texts;
    pugi::xml_node current = document.first_child();
    while (current) {
        // The length is in bytes, not characters, and only text and CDATA nodes are measured;
        // attribute values keep their full length.
        if ((current.type() == pugi::node_pcdata || current.type() == pugi::node_cdata) &&
            std::strlen(current.value()) > Model::maxTextBytes)
            texts.push_back(current);
        if (current.first_child()) {
            current = current.first_child();
            continue;
        }
        while (current && !current.next_sibling()) {
            current = current.parent();
            // An empty node ends both loops, since there is nothing left beside or above the
            // document.
            if (current == document) current = pugi::xml_node();
        }
        if (current) current = current.next_sibling();
    }
    for (pugi::xml_node text : texts) {
        // set_value copies the characters, so the temporary string may go at the end of the
        // statement.
        text.set_value(cutUtf8(text.value(), Model::maxTextBytes).c_str());
        ++cut;
    }
    if (cut > 0)
        contentLog(std::to_string(cut) + " texts longer than " + std::to_string(Model::maxTextBytes) +
                   " bytes are cut");
}

// The UTF-8 sequences of `text`, one a code point (a stray continuation byte stands alone).
std::vector<std::string> utf8Characters(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        // The first byte is taken whatever it is, so each pass moves forward even on malformed
        // text.
        std::size_t j = i + 1;
        while (j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80) ++j;
        out.emplace_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

// The pack's ten digits, or none.
std::vector<std::string> packDigits() {
    std::vector<std::string> digits = utf8Characters(Model::uiText("Digits", ""));
    // Counted in code points, not bytes, so digits of several bytes each pass. Any other count
    // gives an empty list, which callers read as plain ASCII digits.
    if (digits.size() != 10) digits.clear();
    return digits;
}

bool hasDevanagari(std::string_view text) {
    // U+0900..U+097F is E0 A4 80 .. E0 A5 BF in UTF-8.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        // Two bytes decide: E0 A4 covers U+0900 to U+093F and E0 A5 covers U+0940 to U+097F, so
        // the third byte need not be read.
        if (static_cast<unsigned char>(text[i]) == 0xE0 && (static_cast<unsigned char>(text[i + 1]) == 0xA4 ||
                                                            static_cast<unsigned char>(text[i + 1]) == 0xA5))
            return true;
    }
    return false;
}

}  // namespace

std::string Model::getPages(const std::string& name) {
    // Rebuilt on every call, so nodes from an earlier lookup never mix with the current ones.
    pageList.clear();
    for (pugi::xml_node pages : children(root(), "Pages")) {
        for (pugi::xml_node group : children(pages, "PageGroup")) {
            for (pugi::xml_node asset : descendants(group, "Asset")) pageList.push_back(asset);
        }
    }
    std::string found = "NA";
    for (pugi::xml_node asset : pageList) {
        pugi::xml_attribute key = asset.attribute("name");
        // The search does not stop at a match, so among assets of the same name the last one wins.
        // Testing key keeps an asset without a name from matching an empty one.
        if (key && name == key.value()) found = asset.attribute("path").value();
    }
    return found;
}

void Model::align(rt::DisplayObject& object, const std::string& horizontal, const std::string& vertical,
                  double dx, double dy) {
    const double W = stage().stageWidth();
    const double H = stage().stageHeight();
    const double w = object.width();
    const double h = object.height();
    // An unknown keyword leaves its axis where it was. On a stage 1200 wide, an object 200 wide
    // goes to 500 for "center", 300 for "firstQ" and 700 for "thirdQ", each before dx is added.
    if (horizontal == "left") {
        object.setX(dx);
    } else if (horizontal == "center") {
        object.setX((W - w) / 2 + dx);
    } else if (horizontal == "right") {
        object.setX(W - w + dx);
    } else if (horizontal == "firstQ") {
        object.setX(W / 3 - w / 2 + dx);
    } else if (horizontal == "thirdQ") {
        object.setX(W * 2 / 3 - w / 2 + dx);
    }
    if (vertical == "top") {
        object.setY(dy);
    } else if (vertical == "middle") {
        object.setY((H - h) / 2 + dy);
    } else if (vertical == "bottom") {
        object.setY(H - h + dy);
    }
}

bool Model::isNonDevnagari(const std::string& text) {
    static const std::array<std::string_view, 10> fromClip = {"{k",     "=",       "K",    "J",    "{kf=;",
                                                              "=h'kqy", "f=dks.k", "Kkuh", "Jfed", "Jh"};
    if (!isHindi()) return false;
    for (std::string_view entry : fromClip) {
        // The whole text must equal an entry; a longer text that merely starts with one matches
        // only if it is listed itself.
        if (text == entry) return true;
    }
    return false;
}

void Model::track(const std::string& text) {
    // Unlike contentLog, this does not ask whether a Runtime exists, so it belongs to code that
    // runs while one is up.
    rt::Runtime::get().log("track: " + text);
}

void Model::trackProgress(const std::string& text) {
    rt::Runtime::get().debug("track: " + text);
}

std::shared_ptr<pugi::xml_document> Model::parse(std::string_view text, std::string* error) {
    try {
        auto document = std::make_shared<pugi::xml_document>();
        // load_buffer works on its own copy, so text need not outlive the call.
        pugi::xml_parse_result result =
            document->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
        if (result) {
            // Depth can only be measured once the tree is built. Exactly 64 levels pass and 65 are
            // refused; the rejected document is freed on return.
            if (depthOf(*document) <= maxDepth) return document;
            if (error) *error = "elements nested deeper than " + std::to_string(maxDepth) + " levels";
            return nullptr;
        }
        if (error) *error = std::string(result.description()) + " at offset " + std::to_string(result.offset);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    }
    return nullptr;
}

void Model::setContent(std::shared_ptr<pugi::xml_document> document) {
    // Handles into the previous document must not outlive it.
    pageList.clear();
    nextPopObj = pugi::xml_node();
    letterGameList.clear();
    letterRideList.clear();
    xml = std::move(document);
    // Trimming comes before the lists are built, or they could hold letters that are then removed.
    if (xml) trim(*xml);

    // Read after the new document is in place, because the language comes from the content itself.
    const bool hindi = isHindi();
    for (pugi::xml_node data : children(root(), "AlphabetDataRoot")) {
        for (pugi::xml_node letter : children(data, "Letter")) {
            letterRideList.push_back(letter);
            // Outside Hindi every letter is in both lists. In Hindi a letter without the attribute
            // reads as "" and so stays out of the game list, but is kept in the ride list.
            if (!hindi || std::string_view(letter.attribute("EligibleForGame").value()) == "1") {
                letterGameList.push_back(letter);
            }
        }
    }
}

pugi::xml_node Model::root() {
    return xml ? xml->document_element() : pugi::xml_node();
}

rt::Stage& Model::stage() {
    return rt::Runtime::get().stage();
}

std::string Model::text(pugi::xml_node node, std::string_view path) {
    // Each pass takes one step: "Audios/AudioLetter" first moves to the child Audios and leaves
    // "AudioLetter", then moves there and leaves nothing. A missing step makes node empty, which
    // ends the loop and yields "".
    while (!path.empty() && node) {
        const std::size_t slash = path.find('/');
        const std::string step(path.substr(0, slash));
        node = node.child(step.c_str());
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    std::string value;
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return node.value();
    // Only text directly inside the node is joined, not that of nested elements: a<b>x</b>c gives
    // "ac".
    for (pugi::xml_node part : node.children()) {
        if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata) value += part.value();
    }
    return value;
}

pugi::xml_node Model::find(const std::string& name) {
    if (!xml) return {};
    return xml->find_node([&name](pugi::xml_node node) { return isElement(node, name); });
}

std::vector<pugi::xml_node> Model::descendants(pugi::xml_node node, const std::string& name) {
    std::vector<pugi::xml_node> found;
    if (!node) return found;
    // Iterative walk: content depth is not ours to bound.
    pugi::xml_node current = node.first_child();
    // The node itself is never among the results. Climbing stops on returning to it, so the walk
    // cannot stray into its siblings.
    while (current && current != node) {
        if (isElement(current, name)) found.push_back(current);
        if (current.first_child()) {
            current = current.first_child();
            continue;
        }
        while (current != node && !current.next_sibling()) current = current.parent();
        if (current != node) current = current.next_sibling();
    }
    return found;
}

std::vector<pugi::xml_node> Model::children(pugi::xml_node node, const std::string& name) {
    std::vector<pugi::xml_node> found;
    // Collects direct children into a vector first, which lets trim remove them from the parent
    // while going through the result. An empty node gives an empty vector.
    for (pugi::xml_node child : node.children(name.c_str())) found.push_back(child);
    return found;
}

std::string Model::uiText(std::string_view name, std::string english) {
    for (pugi::xml_node texts : children(root(), "Texts")) {
        for (pugi::xml_node entry : children(texts, "Text")) {
            pugi::xml_attribute named = entry.attribute("name");
            if (!named || name != named.value()) continue;
            std::string value = text(entry);
            // An empty entry does not end the search, so a later one of the same name can still
            // supply the text; the first that is not empty wins.
            if (!value.empty()) return value;
        }
    }
    return english;
}

void Model::showText(rt::TextField& field, std::string text) {
    // The font is only switched one way: a field that has once shown Devanagari keeps that face
    // for later texts.
    if (hasDevanagari(text)) field.setFont("Devanagari");
    field.setText(std::move(text));
}

std::string Model::digits(long long value) {
    std::string ascii = std::to_string(value);
    const std::vector<std::string> own = packDigits();
    if (own.empty()) return ascii;
    std::string out;
    // The character's distance from '0' picks the pack's digit, so 305 uses entries 3, 0 and 5. A
    // minus sign is copied as it is.
    for (char c : ascii)
        out += c >= '0' && c <= '9' ? own[static_cast<std::size_t>(c - '0')] : std::string(1, c);
    return out;
}

std::string Model::asciiDigits(std::string_view typed) {
    const std::vector<std::string> own = packDigits();
    if (own.empty()) return std::string(typed);
    std::string out;
    for (const std::string& c : utf8Characters(typed)) {
        // The position in the pack's list is the digit's value. Whatever is not found there, ASCII
        // digits included, passes through unchanged.
        auto at = std::find(own.begin(), own.end(), c);
        out += at == own.end() ? c : std::string(1, static_cast<char>('0' + (at - own.begin())));
    }
    return out;
}

std::string Model::attribute(pugi::xml_node node, const char* name) {
    return node.attribute(name).value();
}

double Model::number(std::string_view text) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    if (text.empty()) return 0;

    // "0x1F" becomes 1 * 16 + 15 = 31. A bare "0x" is too short for this branch and ends as NaN
    // below, as does a signed form such as "-0x10", because the sign is only taken off later.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        double value = 0;
        for (char c : text.substr(2)) {
            const int digit = hexDigit(c);
            if (digit < 0) return nan;
            value = value * 16 + digit;
        }
        return value;
    }

    double sign = 1;
    if (text.front() == '+' || text.front() == '-') {
        if (text.front() == '-') sign = -1;
        text.remove_prefix(1);
    }
    if (text == "Infinity") return sign * std::numeric_limits<double>::infinity();
    // from_chars also takes "inf" and "nan", which are not numbers here.
    if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.')) return nan;
    double value = 0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // Everything must be consumed, so "12px" is NaN rather than 12. This precedes the range check,
    // so strtod only sees text that is a number throughout.
    if (end != text.data() + text.size()) return nan;
    if (ec == std::errc::result_out_of_range) {
        // strtod settles overflow (infinity) and underflow (zero) for the same, already checked, text.
        return sign * std::strtod(std::string(text).c_str(), nullptr);
    }
    if (ec != std::errc()) return nan;
    return sign * value;
}

double Model::integer(double value) {
    if (!std::isfinite(value)) return 0;
    // Adding 0.0 turns a negative zero into a plain one: -0.5 truncates to -0.0 and comes out as
    // 0, while -2.7 gives -2.
    return std::trunc(value) + 0.0;
}

std::string Model::numberText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Negative zero compares equal to 0 as well, so it never prints as "-0".
    if (value == 0) return "0";
    std::array<char, 64> buffer{};
    const double magnitude = std::abs(value);
    const auto format =
        magnitude >= 1e-6 && magnitude < 1e21 ? std::chars_format::fixed : std::chars_format::scientific;
    // Without a precision, to_chars writes the fewest digits that read back as the same value.
    // Fixed notation is kept to magnitudes from 1e-6 up to 1e21, so the text fits the buffer.
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    if (ec != std::errc()) return "NaN";
    std::string out(buffer.data(), end);
    // The exponent carries no leading zeros: "1e-7", not "1e-07".
    if (const std::size_t e = out.find('e');
        e != std::string::npos && e + 2 < out.size() && out[e + 2] == '0') {
        // to_chars writes at least two exponent digits, so there is at most one zero to drop. It
        // sits two places after the 'e', behind the sign: in "1e-07" the 'e' is at 1 and the zero
        // at 3.
        out.erase(e + 2, 1);
    }
    return out;
}
