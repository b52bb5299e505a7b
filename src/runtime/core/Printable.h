#pragma once

#include <string>

namespace rt {

// `text` with every control character (C0, DEL, C1) and the line and paragraph separators written
// as "\n", "\r", "\t" or "\xHH" / "\uHHHH", everything else unchanged: a pack's text printed to a
// terminal or a log can neither drive the terminal nor forge a second line.
std::string printable(const std::string& text);

// True when `text` holds one of the characters printable() escapes.
bool hasControls(const std::string& text);

}  // namespace rt
