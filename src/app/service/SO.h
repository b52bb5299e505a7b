#pragma once

#include <memory>

namespace rt {
class Store;
}

// The values kept between runs in the record "flash": the ride game's set counter, a second
// counter, and whether the user agreed to give feedback. The record is read and written only when a
// caller asks; callers read and write the members directly in between.
class SO {
  public:
    // Opened on first use. Dropping it makes the next use open the record again.
    static inline std::shared_ptr<rt::Store> so;
    static inline double letterId = 0;
    static inline double completedLetter = 0;
    static inline bool feedbacked = false;

    static void getData();
    // Writes the members and flushes the record at once.
    static void saveData();
    static void clean();
    // The record itself, shared with what else the app keeps in it (the parents' settings); null
    // when it cannot be opened.
    static rt::Store* record();
};
