#pragma once

#include <optional>
#include <pugixml.hpp>
#include <vector>

// Which set of the ride file the next ride plays: the one after the set played last (kept in the
// store as `letterId`, counted from 1), skipping sets that name no letter.
class RideSets {
  public:
    static constexpr int letters = 5;

    struct Choice {
        int firstLetter = 0;  // into the ride's letter list
        int count = 0;        // fewer than five only at the end of the list
    };

    // `stored` is the store's `letterId`: the set played last, from 1.
    void resume(double stored) { current_ = stored - 1; }
    // The next playable set among `sets` for a list of `letterCount` letters, logging each set
    // that cannot be played; none when no set can (the position then stays as it was).
    std::optional<Choice> next(const std::vector<pugi::xml_node>& sets, int letterCount);
    // The position to keep in the store once a ride is done.
    double toStore() const { return current_ + 1; }
    double current() const { return current_; }

  private:
    double current_ = 0;
};
