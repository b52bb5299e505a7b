/*
 * Stores one window size as text and returns it only after checking it. Writing goes through a
 * second file renamed over the first, so a failed write leaves the last kept size readable.
 */
#include "runtime/backend/sdl/WindowMemory.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace rt {

namespace {

// Far beyond any display: a larger number is damage, not a size.
constexpr int maxSide = 100000;
constexpr std::uintmax_t maxFileBytes = 256;

}  // namespace

WindowMemory::WindowMemory(std::string dataDir)
    : file_((std::filesystem::path(dataDir) / "window").string()) {}

std::optional<WindowSize> WindowMemory::recall(int usableW, int usableH, std::string& complaint) const {
    complaint.clear();
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return std::nullopt;
    // A failed file_size returns the largest uintmax_t, so it is refused here too.
    if (!std::filesystem::is_regular_file(file_, ec) ||
        std::filesystem::file_size(file_, ec) > maxFileBytes) {
        complaint = "window size not read: " + file_ + " is not a small regular file";
        return std::nullopt;
    }
    std::ifstream in(file_);
    std::string line;
    std::getline(in, line);
    std::istringstream words(line);
    long long w = 0, h = 0;
    std::string rest;
    // Parsed as long long so that values beyond int meet the maxSide check before the cast; a
    // third word also refuses the line.
    if (!(words >> w >> h) || (words >> rest) || w < minWidth || h < minHeight || w > maxSide ||
        h > maxSide) {
        complaint = "window size not read: " + file_ + " holds \"" + line + "\"";
        return std::nullopt;
    }
    WindowSize size{static_cast<int>(w), static_cast<int>(h)};
    // A window kept on a larger display shrinks to this one, keeping its shape.
    if (usableW > 0 && usableH > 0 && (size.width > usableW || size.height > usableH)) {
        // The tighter axis decides: 2000 x 1000 on 1000 x 800 takes min(0.5, 0.8), giving 1000 x
        // 500.
        const double scale =
            std::min(static_cast<double>(usableW) / size.width, static_cast<double>(usableH) / size.height);
        // The minimum wins over both shape and display.
        size.width = std::max(minWidth, static_cast<int>(size.width * scale));
        size.height = std::max(minHeight, static_cast<int>(size.height * scale));
    }
    return size;
}

bool WindowMemory::keep(WindowSize size) const {
    const std::string temporary = file_ + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << size.width << ' ' << size.height << '\n';
        // Checked before the rename, so a partial write never replaces the old file.
        if (!out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file_, ec);
    return !ec;
}

}  // namespace rt
