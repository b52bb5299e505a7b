#include "runtime/core/WorkerPool.h"

namespace rt {

WorkerPool::WorkerPool(unsigned threads, Poster poster) : poster_(std::move(poster)) {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void WorkerPool::submit(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

unsigned WorkerPool::pending() const {
    std::lock_guard lock(mutex_);
    return static_cast<unsigned>(jobs_.size()) + running_;
}

void WorkerPool::waitIdle() const {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
}

void WorkerPool::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            ++running_;
        }
        job(poster_);
        // What the job holds goes before the pool counts it done: one waiting for the pool to
        // be idle must not find a job's captures still alive.
        job = nullptr;
        {
            std::lock_guard lock(mutex_);
            --running_;
            if (jobs_.empty() && running_ == 0) idle_.notify_all();
        }
    }
}

}  // namespace rt
