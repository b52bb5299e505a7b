#pragma once

#include <array>
#include <atomic>
#include <cstddef>

#include "runtime/audio/AudioRing.h"

namespace rt {

// Sums the voices into the device's buffer (interleaved stereo floats) from the audio callback.
// Voices are owned elsewhere; the mixer holds them in fixed slots, so a mix never allocates, locks
// or touches a file. A voice leaves its slot when it is stopped or has played all its samples; the
// mixer then sets `released` and never touches it again, so its owner may free it.
class Mixer {
  public:
    static constexpr std::size_t maxVoices = 32;
    static constexpr int channels = 2;

    struct Voice {
        explicit Voice(std::size_t ringSamples) : ring(ringSamples) {}
        AudioRing ring;
        std::atomic<float> volume{1};
        std::atomic<bool> stopRequested{false};
        std::atomic<bool> inputDone{false};  // the decoder will write no more samples
        std::atomic<bool> released{false};
        std::atomic<std::size_t> playedFrames{0};
        float appliedGain = -1;  // audio thread only; -1 until the first mix
    };

    // Returns false when every slot is taken.
    bool add(Voice* voice);
    // Lets go of every voice, setting `released`. Only while no mix can run (no device open).
    void releaseAll();
    void mix(float* out, std::size_t frames);

    void setGlobalVolume(float volume) { global_.store(volume, std::memory_order_relaxed); }
    float globalVolume() const { return global_.load(std::memory_order_relaxed); }

  private:
    std::array<std::atomic<Voice*>, maxVoices> slots_{};
    std::atomic<float> global_{1};
};

}  // namespace rt
