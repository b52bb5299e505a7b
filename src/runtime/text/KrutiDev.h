#pragma once

#include <string>

namespace rt {

// Converts Kruti Dev 010 legacy-encoded text (Latin and cp1252 characters that the font draws as
// Devanagari) into Unicode Devanagari in NFC. Input and output are UTF-8; characters that are no
// Kruti code pass through unchanged.
std::string krutiDevToUnicode(const std::string& legacy);

}  // namespace rt
