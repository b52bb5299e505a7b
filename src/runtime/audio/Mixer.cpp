#include "runtime/audio/Mixer.h"

#include <algorithm>
#include <cstring>

namespace rt {

bool Mixer::add(Voice* voice) {
    for (auto& slot : slots_) {
        Voice* empty = nullptr;
        if (slot.compare_exchange_strong(empty, voice, std::memory_order_acq_rel)) return true;
    }
    return false;
}

void Mixer::releaseAll() {
    for (auto& slot : slots_) {
        if (Voice* v = slot.exchange(nullptr, std::memory_order_acq_rel))
            v->released.store(true, std::memory_order_release);
    }
}

namespace {

// Adds `count` samples (whole frames) scaled by a gain that moves by `step` every frame, so
// volume changes do not click.
void addRamped(float* out, const float* in, std::size_t count, float& gain, float step) {
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        out[i] += in[i] * gain;
        out[i + 1] += in[i + 1] * gain;
        gain += step;
    }
}

}  // namespace

void Mixer::mix(float* out, std::size_t frames) {
    std::memset(out, 0, frames * channels * sizeof(float));
    const float global = globalVolume();
    for (auto& slot : slots_) {
        Voice* v = slot.load(std::memory_order_acquire);
        if (!v) continue;
        if (v->stopRequested.load(std::memory_order_acquire)) {
            slot.store(nullptr, std::memory_order_release);
            v->released.store(true, std::memory_order_release);
            continue;
        }
        // Read the end flag before the ring, so that "done and empty" is never seen early.
        bool done = v->inputDone.load(std::memory_order_acquire);
        AudioRing::Span a{}, b{};
        v->ring.readSpans(a, b);
        std::size_t want = frames * channels;
        std::size_t fromA = std::min(a.size, want);
        std::size_t fromB = std::min(b.size, want - fromA);
        std::size_t got = fromA + fromB;

        float target = v->volume.load(std::memory_order_relaxed) * global;
        float gain = v->appliedGain < 0 ? target : v->appliedGain;
        std::size_t gotFrames = got / channels;
        float step = gotFrames ? (target - gain) / static_cast<float>(gotFrames) : 0;
        addRamped(out, a.data, fromA, gain, step);
        addRamped(out + fromA, b.data, fromB, gain, step);
        v->appliedGain = target;
        v->ring.commitRead(got);
        v->playedFrames.fetch_add(gotFrames, std::memory_order_relaxed);

        if (done && got == a.size + b.size) {
            slot.store(nullptr, std::memory_order_release);
            v->released.store(true, std::memory_order_release);
        }
    }
}

}  // namespace rt
