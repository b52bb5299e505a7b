#pragma once

#include <pugixml.hpp>
#include <string>
#include <vector>

// Letters by the key that types them: a letter's key is the first character of its name (lower
// case for Latin letters; a Hindi letter's name is converted from the legacy encoding first, so a
// Devanagari keyboard types it).
namespace LetterKeys {

std::string keyOf(pugi::xml_node letter);
// The first of `letters` that `typed` (one UTF-8 character) names, or -1.
int find(const std::vector<pugi::xml_node>& letters, const std::string& typed);

}  // namespace LetterKeys
