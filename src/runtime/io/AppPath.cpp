#include "runtime/io/AppPath.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "runtime/app/Runtime.h"

namespace rt {

namespace {

// True when `inner` is `folder` itself or lies below it; both already canonical.
bool within(const std::filesystem::path& folder, const std::filesystem::path& inner) {
    auto f = folder.begin(), i = inner.begin();
    for (; f != folder.end(); ++f, ++i) {
        if (f->empty() && std::next(f) == folder.end()) break;  // a trailing separator
        if (i == inner.end() || *f != *i) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> resolveAppPath(const std::string& relative) {
    if (relative.empty() || relative.find('\0') != std::string::npos) return std::nullopt;
    if (relative.front() == '/' || relative.front() == '\\') return std::nullopt;
    if (relative.size() > 1 && relative[1] == ':') return std::nullopt;  // a drive letter
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find_first_of("/\\", start);
        if (end == std::string::npos) end = relative.size();
        if (relative.compare(start, end - start, "..") == 0) return std::nullopt;
        start = end + 1;
    }
    if (!Runtime::exists()) return relative;
    std::string dir = Runtime::get().platform().appDir();
    if (dir.empty()) return relative;
    if (dir.back() != '/') dir += '/';

    // A symbolic link to a file may point anywhere, so it is followed only when it stays inside
    // the pack: the app folder, or a folder that a link to a folder on the way leads to (how a
    // pack is laid out from shared parts). Links to folders are the layout and are followed.
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path current = fs::canonical(dir, ec);
    if (ec) return dir + relative;  // no app folder: every load fails as missing anyway
    std::vector<fs::path> roots{current};
    fs::path rel(relative);
    for (auto part = rel.begin(); part != rel.end(); ++part) {
        if (part->empty() || *part == ".") continue;
        fs::path next = current / *part;
        fs::file_status link = fs::symlink_status(next, ec);
        if (ec || !fs::is_symlink(link)) {
            current = std::move(next);
            continue;
        }
        fs::path target = fs::canonical(next, ec);
        if (ec) return next.string();  // a dangling link: fails as missing
        if (fs::is_directory(target, ec)) {
            roots.push_back(target);
        } else if (std::none_of(roots.begin(), roots.end(),
                                [&](const fs::path& root) { return within(root, target); })) {
            return std::nullopt;
        }
        current = std::move(target);
    }
    return current.string();
}

}  // namespace rt
