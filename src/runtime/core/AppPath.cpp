/*
 * Turns a path named by a pack into one that may be opened, or into nothing. resolveAppPath turns
 * down by its text alone what is absolute or climbs, joins the rest to the platform's app folder
 * and hands it to confinePackPath, which follows the links and compares where they end with the
 * two allowed folders. With no active services or no app folder the relative path comes back as
 * given.
 */
#include "runtime/core/AppPath.h"

#include <filesystem>

#include "runtime/core/Platform.h"
#include "runtime/core/Services.h"

namespace rt {

namespace {

namespace fs = std::filesystem;

// True when `inner` is `folder` itself or lies below it; both already canonical.
bool within(const fs::path& folder, const fs::path& inner) {
    // Compares whole components rather than characters: "/packs/ab" is not inside "/packs/a",
    // though its text starts the same.
    auto f = folder.begin(), i = inner.begin();
    for (; f != folder.end(); ++f, ++i) {
        if (f->empty() && std::next(f) == folder.end()) break;  // a trailing separator
        if (i == inner.end() || *f != *i) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> confinePackPath(const std::string& path, const std::string& appDir,
                                           const std::string& contentDir, std::string* why) {
    std::error_code ec;
    const fs::path target = fs::canonical(path, ec);
    if (ec) return path;  // missing, dangling or looping: the open fails and says so
    for (const std::string& root : {appDir, contentDir}) {
        if (root.empty()) continue;
        // A root that cannot be resolved sets `ec` and is only passed over; the other may still
        // match.
        const fs::path folder = fs::canonical(root, ec);
        if (!ec && within(folder, target)) return target.string();
    }
    if (why) *why = linkOutText;
    return std::nullopt;
}

std::optional<std::string> resolveAppPath(const std::string& relative, std::string* why) {
    if (relative.empty() || relative.find('\0') != std::string::npos) return std::nullopt;
    if (relative.front() == '/' || relative.front() == '\\') return std::nullopt;
    if (relative.size() > 1 && relative[1] == ':') return std::nullopt;  // a drive letter
    size_t start = 0;
    // Looks at each part between separators of either kind: "a/../b" is refused at its second
    // part, while "a..b" is one part and passes.
    while (start <= relative.size()) {
        size_t end = relative.find_first_of("/\\", start);
        if (end == std::string::npos) end = relative.size();
        if (relative.compare(start, end - start, "..") == 0) return std::nullopt;
        start = end + 1;
    }
    if (!Services::current()) return relative;
    std::string dir = Services::current()->platform().appDir();
    if (dir.empty()) return relative;
    if (dir.back() != '/') dir += '/';
    return confinePackPath(dir + relative, dir, Services::current()->platform().contentDir(), why);
}

}  // namespace rt
