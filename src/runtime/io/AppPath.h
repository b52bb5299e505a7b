#pragma once

#include <optional>
#include <string>

namespace rt {

// Resolves a content path relative to the app folder. Absolute paths and paths that climb out of
// the folder ("..") give nothing, so callers fail them exactly like a missing file.
std::optional<std::string> resolveAppPath(const std::string& relative);

}  // namespace rt
