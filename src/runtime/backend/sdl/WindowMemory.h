#pragma once

#include <optional>
#include <string>

namespace rt {

// The window's size in points between runs: one line "W H" in a file of the data folder. What
// cannot be read is ignored with a log line; a size is fitted to the display it opens on.
struct WindowSize {
    int width = 0, height = 0;
};

class WindowMemory {
  public:
    // The smallest window the app allows.
    static constexpr int minWidth = 150, minHeight = 250;

    explicit WindowMemory(std::string dataDir);

    // The size kept from the last run, within `usableW` x `usableH`; nothing when none was kept or
    // it cannot be read (`complaint` then says why, or stays empty when there was no file).
    std::optional<WindowSize> recall(int usableW, int usableH, std::string& complaint) const;
    // Keeps `size`; false when the file cannot be written.
    bool keep(WindowSize size) const;

  private:
    std::string file_;
};

}  // namespace rt
