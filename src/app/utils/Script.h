#pragma once

#include <string>

// The font that draws a Unicode text of the app's own (captions, the parents' corner): the
// Devanagari face where it holds Devanagari, `latinFont` otherwise. Legacy-encoded content texts
// keep their content font.
namespace Script {

inline constexpr const char* devanagariFont = "Devanagari";

bool hasDevanagari(const std::string& utf8);
std::string fontFor(const std::string& utf8, const std::string& latinFont);

}  // namespace Script
