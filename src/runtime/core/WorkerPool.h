#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/core/Poster.h"

namespace rt {

// Background threads for file reading, SVG rasterizing and decoding. Jobs never touch the display
// tree; they hand results to the app thread through the poster each job is given.
class WorkerPool {
  public:
    using Job = std::function<void(const Poster&)>;
    WorkerPool(unsigned threads, Poster poster);
    ~WorkerPool();
    void submit(Job job);
    // Jobs queued or running.
    unsigned pending() const;
    void waitIdle() const;

  private:
    void run();
    mutable std::mutex mutex_;
    mutable std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    const Poster poster_;
    unsigned running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace rt
