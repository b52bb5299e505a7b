#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Screen;

// One row of the table of screens: the menu entry that opens the activity, the name the shell
// records as the current screen, how to build a fresh one, and the page assets it looks up (the
// content checker checks exactly these). Each activity folder exports its own row.
struct ScreenKind {
    int menuId = 0;
    std::string name;
    std::function<std::shared_ptr<Screen>()> make;
    std::vector<std::string> pageAssets;
    // "RELEARN" from a game opens the screen of this row.
    bool opensOnRelearn = false;
    // Whether the menu has an entry for it (the parents' corner has none).
    bool onMenu = true;
};

using ScreenKinds = std::vector<ScreenKind>;

// The kind that a menu id opens, or null.
inline const ScreenKind* findScreenKind(const ScreenKinds& kinds, int menuId) {
    for (const auto& kind : kinds)
        if (kind.menuId == menuId) return &kind;
    return nullptr;
}
