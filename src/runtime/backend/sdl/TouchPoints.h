#pragma once

#include <cstdint>
#include <map>
#include <optional>

namespace rt {

// Gives each finger on the screen its own stage pointer number while it is down: the lowest free
// number from 1 (0 is the mouse), as touch systems number their touch points. A finger's press,
// moves and release then reach the stage under one number, whatever the other fingers do.
class TouchPoints {
  public:
    // A finger came down; a finger already down keeps its number.
    int down(std::int64_t finger);
    // The number of a finger that is down.
    std::optional<int> find(std::int64_t finger) const;
    // A finger lifted: its number, now free again.
    std::optional<int> up(std::int64_t finger);

  private:
    std::map<std::int64_t, int> points_;
};

}  // namespace rt
