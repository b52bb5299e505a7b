#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

namespace rt {

// A single-producer single-consumer ring of samples between a decoder thread and the audio
// callback. Fixed size from construction, so neither side allocates or locks.
class AudioRing {
  public:
    struct Span {
        float* data;
        std::size_t size;
    };

    // `capacity` is rounded up to a power of two.
    explicit AudioRing(std::size_t capacity);

    std::size_t capacity() const { return buffer_.size(); }
    std::size_t readable() const {
        return write_.load(std::memory_order_acquire) - read_.load(std::memory_order_relaxed);
    }
    std::size_t writable() const {
        return capacity() - (write_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire));
    }

    // Producer: the free space as up to two spans; fill them in order, then commit.
    void writeSpans(Span& first, Span& second);
    void commitWrite(std::size_t count) { write_.fetch_add(count, std::memory_order_release); }

    // Consumer: the readable samples as up to two spans; consume them in order, then release.
    void readSpans(Span& first, Span& second);
    void commitRead(std::size_t count) { read_.fetch_add(count, std::memory_order_release); }

  private:
    std::vector<float> buffer_;
    std::size_t mask_;
    std::atomic<std::size_t> write_{0};
    std::atomic<std::size_t> read_{0};
};

}  // namespace rt
