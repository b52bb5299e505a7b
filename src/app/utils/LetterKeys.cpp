/*
 * Matches a typed character to a letter: keyOf and find reduce both sides with firstCharacter, so
 * they are compared in the same form.
 */
#include "app/utils/LetterKeys.h"

#include <cctype>

#include "app/media/Captions.h"
#include "app/model/Model.h"

namespace LetterKeys {

namespace {

std::string firstCharacter(const std::string& utf8) {
    if (utf8.empty()) return "";
    const auto lead = static_cast<unsigned char>(utf8[0]);
    // The lead byte gives the length of the UTF-8 sequence: 0xE0, which starts Devanagari, means 3
    // bytes, while "A" is 1 byte and becomes "a" below.
    const std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
    std::string first = utf8.substr(0, length);
    if (first.size() == 1) first[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(first[0])));
    return first;
}

}  // namespace

std::string keyOf(pugi::xml_node letter) {
    return firstCharacter(Captions::unicode(Model::text(letter, "Name")));
}

int find(const std::vector<pugi::xml_node>& letters, const std::string& typed) {
    const std::string key = firstCharacter(typed);
    if (key.empty() || key == " ") return -1;
    for (std::size_t i = 0; i < letters.size(); ++i)
        if (keyOf(letters[i]) == key) return static_cast<int>(i);
    return -1;
}

}  // namespace LetterKeys
