#pragma once

#include <string>
#include <vector>

#include "app/view/ScreenKind.h"

// The app's own screens, in menu order: one row per activity folder.
const ScreenKinds& screenKinds();

// The row that "RELEARN" opens, or null.
const ScreenKind* relearnKind(const ScreenKinds& kinds);

// The page assets the shell itself looks up.
const std::vector<std::string>& shellPageAssets();

// Every page asset the app looks up: the shell's and each row's, once each, in table order.
std::vector<std::string> allPageAssets(const ScreenKinds& kinds);
