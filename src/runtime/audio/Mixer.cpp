/*
 * Sums the voices in the slots into one stereo buffer per mix call and hands a voice back to its
 * owner when it is finished with. A voice enters through add, mix reads its ring and advances
 * mixed_, and release empties the slot. With history kept, mix consumes samples without freeing
 * them and notes the voice's start and end in output frames; setPlayed later frees what lies
 * behind played_, and rewind gives samples back and lowers mixed_. Throughout, played_ stays at or
 * below mixed_.
 */
#include "runtime/audio/Mixer.h"

#include <algorithm>
#include <cstring>

namespace rt {

bool Mixer::add(Voice* voice) {
    for (auto& slot : slots_) {
        // Reset for every slot, because a failed exchange writes the slot's current voice into it.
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

void Mixer::release(std::atomic<Voice*>& slot, Voice* voice) {
    // The slot is emptied first: once `released` is set the owner may free the voice, so nothing
    // may reach it through the slot.
    slot.store(nullptr, std::memory_order_release);
    voice->released.store(true, std::memory_order_release);
}

namespace {

// A volume change moves over this many frames (21 ms at 48 kHz), so that it does not click.
constexpr std::size_t rampFrames = 1024;

// Adds `count` samples (whole frames) scaled by a gain that moves by `step` every frame until it
// reaches `target`, so volume changes do not click.
void addRamped(float* out, const float* in, std::size_t count, float& gain, float step, float target) {
    std::size_t i = 0;
    for (; i + 1 < count && gain != target; i += 2) {
        out[i] += in[i] * gain;
        out[i + 1] += in[i + 1] * gain;
        gain += step;
        // Stops an overshoot at the target, which also ends this loop; the loop below does the
        // rest at a constant gain.
        if ((step > 0 && gain > target) || (step < 0 && gain < target)) gain = target;
    }
    for (; i + 1 < count; i += 2) {
        out[i] += in[i] * gain;
        out[i + 1] += in[i + 1] * gain;
    }
}

}  // namespace

void Mixer::mix(float* out, std::size_t frames) {
    // Voices are added onto the buffer, so it must start silent; with no voice it stays so.
    std::memset(out, 0, frames * channels * sizeof(float));
    const float global = globalVolume();
    for (auto& slot : slots_) {
        Voice* v = slot.load(std::memory_order_acquire);
        if (!v) continue;
        if (v->stopRequested.load(std::memory_order_acquire)) {
            release(slot, v);
            continue;
        }
        if (v->endFrame >= 0) continue;  // ran out; waits to be heard
        // Read the end flag before the ring, so that "done and empty" is never seen early.
        bool done = v->inputDone.load(std::memory_order_acquire);
        AudioRing::Span a{}, b{};
        v->ring.readSpans(a, b);
        std::size_t want = frames * channels;
        std::size_t fromA = std::min(a.size, want);
        std::size_t fromB = std::min(b.size, want - fromA);
        std::size_t got = fromA + fromB;

        float target = v->volume.load(std::memory_order_relaxed) * global;
        // The first mix starts at the target gain instead of ramping to it.
        float gain = v->appliedGain < 0 ? target : v->appliedGain;
        std::size_t gotFrames = got / channels;
        // A buffer shorter than the ramp spreads the change over what it has: from 1 to 0.5 in 500
        // frames is -0.001 a frame. The lower bound of 1 avoids dividing by zero when the ring is
        // empty.
        float step = (target - gain) / static_cast<float>(std::clamp<std::size_t>(gotFrames, 1, rampFrames));
        addRamped(out, a.data, fromA, gain, step, target);
        addRamped(out + fromA, b.data, fromB, gain, step, target);
        v->appliedGain = target;
        if (keepHistory_) {
            v->ring.consume(got);
            if (got && v->startFrame < 0) v->startFrame = mixed_;
        } else {
            v->ring.commitRead(got);
        }
        v->playedFrames.fetch_add(gotFrames, std::memory_order_relaxed);

        // Ends the voice only if this mix took everything the ring held. With history, 100 last
        // frames mixed at 4800 give endFrame 4900, and the slot is kept until setPlayed passes it;
        // a voice that never produced a sample goes at once.
        if (done && got == a.size + b.size) {
            if (keepHistory_ && v->startFrame >= 0)
                v->endFrame = mixed_ + static_cast<std::int64_t>(gotFrames);
            else
                release(slot, v);
        }
    }
    mixed_ += static_cast<std::int64_t>(frames);
}

void Mixer::setPlayed(std::int64_t frame) {
    // The played position neither moves back nor passes what was mixed.
    played_ = std::max(played_, std::min(frame, mixed_));
    for (auto& slot : slots_) {
        Voice* v = slot.load(std::memory_order_acquire);
        if (!v || v->startFrame < 0) continue;
        if (v->endFrame >= 0 && v->endFrame <= played_) {
            release(slot, v);
            continue;
        }
        // Its samples behind the played frame will not be mixed again.
        const std::int64_t heard =
            std::min(played_ - v->startFrame,
                     static_cast<std::int64_t>(v->ring.kept() / channels) + v->releasedFrames);
        // Frees only what is new since the last call: start 1000, played 1600 and 200 already
        // released give 400 frames, or 800 samples.
        if (heard > v->releasedFrames) {
            v->ring.release(static_cast<std::size_t>(heard - v->releasedFrames) * channels);
            v->releasedFrames = heard;
        }
    }
}

std::int64_t Mixer::rewind(std::int64_t frame) {
    frame = std::clamp(frame, played_, mixed_);
    for (auto& slot : slots_) {
        Voice* v = slot.load(std::memory_order_acquire);
        if (!v || v->startFrame < 0) continue;
        const std::int64_t end = v->endFrame >= 0 ? v->endFrame : mixed_;
        const std::int64_t from = std::max(frame, v->startFrame);
        if (end > from) {
            // A voice that ran short for a moment has fewer samples there than frames.
            const auto back = std::min(static_cast<std::size_t>(end - from), v->ring.kept() / channels);
            v->ring.unread(back * channels);
            v->playedFrames.fetch_sub(back, std::memory_order_relaxed);
        }
        // An end beyond the new position is undone, so that mix reads the voice again.
        if (v->endFrame > frame) v->endFrame = -1;
        // Nothing of this voice remains before the new position, so its start is set anew by the
        // next mix that gets samples. Going from 5000 back to 3000, a voice begun at 4000 then
        // starts at 3000.
        if (v->startFrame >= frame) {
            v->startFrame = -1;
            v->releasedFrames = 0;
        }
    }
    mixed_ = frame;
    return frame;
}

std::int64_t Mixer::nextEnd() const {
    std::int64_t next = -1;
    for (const auto& slot : slots_) {
        const Voice* v = slot.load(std::memory_order_acquire);
        if (v && v->endFrame >= 0 && (next < 0 || v->endFrame < next)) next = v->endFrame;
    }
    return next;
}

}  // namespace rt
