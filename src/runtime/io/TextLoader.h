#pragma once

#include <string>

#include "runtime/event/EventDispatcher.h"

namespace rt {

// Reads a text file relative to the app folder on a worker. Dispatches Event::COMPLETE with the
// text in `data`, or Event::IO_ERROR with the platform's error text, always later on the app thread.
class TextLoader : public EventDispatcher {
  public:
    void load(const std::string& relativePath);
    // Cancels a pending load: no event follows.
    void close();
    const std::string& path() const { return path_; }
    // Why the last load's file was refused (a link out of the pack, no regular file, too large),
    // or "" when it loaded or was only missing.
    const std::string& refusal() const { return refusal_; }

  private:
    std::string path_;
    std::string refusal_;
    unsigned generation_ = 0;
};

}  // namespace rt
