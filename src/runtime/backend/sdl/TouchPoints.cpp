/*
 * Maps finger ids to pointer numbers: a press adds an entry and a release removes it.
 */
#include "runtime/backend/sdl/TouchPoints.h"

#include <algorithm>

namespace rt {

int TouchPoints::down(std::int64_t finger) {
    if (auto known = find(finger)) return *known;
    // With 1 and 3 taken, the search stops at 2.
    int number = 1;
    while (
        std::any_of(points_.begin(), points_.end(), [number](const auto& p) { return p.second == number; }))
        ++number;
    points_[finger] = number;
    return number;
}

std::optional<int> TouchPoints::find(std::int64_t finger) const {
    auto it = points_.find(finger);
    if (it == points_.end()) return std::nullopt;
    return it->second;
}

std::optional<int> TouchPoints::up(std::int64_t finger) {
    // Looked up before the erase loses it; an unknown finger yields nullopt.
    auto number = find(finger);
    points_.erase(finger);
    return number;
}

}  // namespace rt
