#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

namespace rt {

// A single-producer single-consumer ring of samples between a decoder thread and the audio
// callback. Fixed size from construction, so neither side allocates or locks. The consumer may
// keep what it has read (consume, then release later): until released, read samples can be read
// again (unread), for an output that rewrites what it has queued but not yet played.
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
        return capacity() -
               (write_.load(std::memory_order_relaxed) - released_.load(std::memory_order_acquire));
    }

    // Producer: the free space as up to two spans; fill them in order, then commit.
    void writeSpans(Span& first, Span& second);
    void commitWrite(std::size_t count) { write_.fetch_add(count, std::memory_order_release); }

    // Consumer: the readable samples as up to two spans; consume them in order, then commit
    // (which also releases them to the producer).
    void readSpans(Span& first, Span& second);
    void commitRead(std::size_t count) {
        consume(count);
        released_.store(read_.load(std::memory_order_relaxed), std::memory_order_release);
    }
    // Consumer: read samples kept for reading again, given back with `unread`; `release` hands
    // the oldest of them to the producer.
    void consume(std::size_t count) { read_.fetch_add(count, std::memory_order_release); }
    void unread(std::size_t count) { read_.fetch_sub(count, std::memory_order_release); }
    void release(std::size_t count) { released_.fetch_add(count, std::memory_order_release); }
    std::size_t kept() const {
        return read_.load(std::memory_order_relaxed) - released_.load(std::memory_order_relaxed);
    }

  private:
    std::vector<float> buffer_;
    std::size_t mask_;
    std::atomic<std::size_t> write_{0};
    std::atomic<std::size_t> read_{0};
    std::atomic<std::size_t> released_{0};  // <= read_: what the producer may write over
};

}  // namespace rt
