#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "runtime/audio/AudioRing.h"

namespace rt {

// Sums the voices into the device's buffer (interleaved stereo floats) from the audio callback.
// Voices are owned elsewhere; the mixer holds them in fixed slots, so a mix never allocates, locks
// or touches a file. A voice leaves its slot when it is stopped or has played all its samples; the
// mixer then sets `released` and never touches it again, so its owner may free it.
//
// With `keepHistory` the output queues far ahead of what is heard and may rewrite that queue: the
// mixer keeps every voice's samples until the output reports them played, can go back to an
// earlier output frame (rewind) and mix again from there, and lets a voice that ran out go only
// once its end has been heard.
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
        // Audio thread only.
        float appliedGain = -1;        // -1 until the first mix
        std::int64_t startFrame = -1;  // the output frame of its first sample, once mixed
        std::int64_t endFrame = -1;    // the output frame after its last sample, once it ran out
        std::int64_t releasedFrames = 0;
    };

    // Only before the first voice.
    void keepHistory(bool keep) { keepHistory_ = keep; }

    // Returns false when every slot is taken.
    bool add(Voice* voice);
    // Lets go of every voice, setting `released`. Only while no mix can run (no device open).
    void releaseAll();
    void mix(float* out, std::size_t frames);

    // With history, on the audio side only. Output frames mixed so far.
    std::int64_t mixedFrames() const { return mixed_; }
    // The output has played everything before `frame`: those samples are let go, and voices
    // whose end lies there are released.
    void setPlayed(std::int64_t frame);
    std::int64_t played() const { return played_; }
    // Goes back to output frame `frame` (not before the played one, which it returns) so that the
    // next mix starts there again: a voice started meanwhile is heard from there, a stopped one or
    // a new volume from there on.
    std::int64_t rewind(std::int64_t frame);
    // The nearest output frame at which a voice that ran out ends, or -1.
    std::int64_t nextEnd() const;

    void setGlobalVolume(float volume) { global_.store(volume, std::memory_order_relaxed); }
    float globalVolume() const { return global_.load(std::memory_order_relaxed); }

  private:
    void release(std::atomic<Voice*>& slot, Voice* voice);

    std::array<std::atomic<Voice*>, maxVoices> slots_{};
    std::atomic<float> global_{1};
    bool keepHistory_ = false;
    std::int64_t mixed_ = 0;
    std::int64_t played_ = 0;
};

}  // namespace rt
