#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rt {

// Background threads for file reading, SVG rasterizing and decoding. Jobs never touch the display
// tree; they hand results to Runtime::post.
class WorkerPool {
public:
    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    void submit(std::function<void()> job);
    // Jobs queued or running.
    unsigned pending() const;
    void waitIdle() const;

private:
    void run();
    mutable std::mutex mutex_;
    mutable std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    unsigned running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace rt
