#include "app/utils/Script.h"

namespace Script {

bool hasDevanagari(const std::string& utf8) {
    // U+0900..U+097F is E0 A4 80 .. E0 A5 BF in UTF-8.
    for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]), next = static_cast<unsigned char>(utf8[i + 1]);
        if (lead == 0xe0 && (next == 0xa4 || next == 0xa5)) return true;
    }
    return false;
}

std::string fontFor(const std::string& utf8, const std::string& latinFont) {
    return hasDevanagari(utf8) ? devanagariFont : latinFont;
}

}  // namespace Script
