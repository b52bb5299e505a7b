#include "runtime/io/AppPath.h"

#include "runtime/app/Runtime.h"

namespace rt {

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
    return dir + relative;
}

}  // namespace rt
