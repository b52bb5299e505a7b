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

  private:
    std::string path_;
    unsigned generation_ = 0;
};

}  // namespace rt
