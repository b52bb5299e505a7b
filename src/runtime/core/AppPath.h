#pragma once

#include <optional>
#include <string>

namespace rt {

// Resolves a content path relative to the app folder. Absolute paths and paths that climb out of
// the folder ("..") give nothing, so callers fail them exactly like a missing file. Links, to
// files or folders, are followed only where they end inside the pack (see confinePackPath); one
// leading elsewhere gives nothing too, and the reason in `why`.
std::optional<std::string> resolveAppPath(const std::string& relative, std::string* why = nullptr);

// `path` with its links followed when it ends inside the pack `appDir` or inside the app's own
// content `contentDir` (which the packs shipped with the app share files with); nothing, and the
// reason in `why`, when it ends anywhere else. A path that does not lead to an existing file comes
// back as given, to fail as missing when opened.
std::optional<std::string> confinePackPath(const std::string& path, const std::string& appDir,
                                           const std::string& contentDir, std::string* why = nullptr);

// The reason given for a path refused by confinePackPath.
inline constexpr const char* linkOutText = "Link leads out of the pack";

}  // namespace rt
