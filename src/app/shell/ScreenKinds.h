#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Screen;

// One kind of activity screen: the menu entry that opens it, the name the shell records as the
// current screen, and how to build a fresh one. The menu, the shell and the tests share this table,
// so adding an activity is adding a row.
struct ScreenKind {
    int menuId = 0;
    std::string name;
    std::function<std::shared_ptr<Screen>()> make;
};

using ScreenKinds = std::vector<ScreenKind>;

// The app's own screens, in menu order.
const ScreenKinds& screenKinds();

// The kind that a menu id opens, or null.
const ScreenKind* findScreenKind(const ScreenKinds& kinds, int menuId);

// The letter screen's menu id: "RELEARN" from a game opens it.
inline constexpr int lettersMenuId = 1;
