#pragma once

#include <functional>
#include <memory>

namespace rt {

class Platform;

// The way any thread hands work to the app thread. A copy stays safe to use after the runtime has
// gone: what is posted then is dropped, so a late worker or audio thread never reaches a dead one.
class Poster {
  public:
    Poster() = default;
    // Thread-safe: queue `fn` for the app thread and wake it.
    void post(std::function<void()> fn) const;

  private:
    friend class Runtime;
    struct Queue;
    std::shared_ptr<Queue> queue_;
};

}  // namespace rt
