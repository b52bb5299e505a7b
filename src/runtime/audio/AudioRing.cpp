/*
 * Sizes the ring and splits its free or readable part into at most two contiguous spans.
 */
#include "runtime/audio/AudioRing.h"

#include <algorithm>
#include <bit>

namespace rt {

AudioRing::AudioRing(std::size_t capacity)
    : buffer_(std::bit_ceil(capacity < 2 ? std::size_t{2} : capacity)), mask_(buffer_.size() - 1) {}

void AudioRing::writeSpans(Span& first, Span& second) {
    std::size_t w = write_.load(std::memory_order_relaxed);
    std::size_t free = writable();
    std::size_t at = w & mask_;
    // Stored positions are not folded; the mask does that here. With capacity 8, w at 6 and 5
    // free, the spans hold 2 and 3 samples.
    std::size_t head = std::min(free, capacity() - at);
    first = {buffer_.data() + at, head};
    second = {buffer_.data(), free - head};
}

void AudioRing::readSpans(Span& first, Span& second) {
    std::size_t r = read_.load(std::memory_order_relaxed);
    std::size_t avail = readable();
    std::size_t at = r & mask_;
    std::size_t head = std::min(avail, capacity() - at);
    first = {buffer_.data() + at, head};
    second = {buffer_.data(), avail - head};
}

}  // namespace rt
