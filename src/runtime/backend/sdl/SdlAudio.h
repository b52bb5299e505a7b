#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "runtime/audio/AudioBackend.h"
#include "runtime/audio/Mixer.h"
#include "runtime/backend/sdl/AudioOutput.h"
#include "runtime/core/Poster.h"

namespace rt {

class Mp3Stream;
class PulseOutput;

// The real mixer: one output whose thread sums the voices, and one decoder thread that keeps every
// voice's buffer filled from its MP3 file, so the mix never reads a file or allocates. The output is
// a PulseAudio stream when a sound server answers (and SDL_AUDIODRIVER is unset or "pulseaudio"):
// SDL's own stream there wakes for every small buffer; otherwise SDL's audio device. Loads, errors
// and ends reach the app thread through Runtime::post, so call shutdown() (or destroy it) before the
// Runtime goes: nothing may be posted to a dead queue.
// After `idleCloseMs` without a voice the output sleeps (SDL's device is closed, the stream is
// corked), so that nothing wakes the machine; the next voice wakes it.
class SdlAudio : public AudioBackend {
  public:
    static constexpr double defaultIdleCloseMs = 3000;
    explicit SdlAudio(double idleCloseMs = defaultIdleCloseMs);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    VoiceId startVoice(const std::string& path, const std::string& shownPath, double volume,
                       Callbacks callbacks) override;
    void stopVoice(VoiceId id) override;
    void setVoiceVolume(VoiceId id, double volume) override;
    void setGlobalVolume(double volume) override;
    double globalVolume() const override { return mixer_.globalVolume(); }

    // Stops the decoder and closes the device; voices still playing end silently, without events.
    // Safe to call more than once.
    void shutdown();

    // Whether there is an output to play on (it opened, and opens again after an idle close); its
    // rate is the rate of every voice's samples. Without one, voices play silently: each file is
    // checked as usual and ends after its own duration.
    bool deviceOpen() const { return hasOutput_.load(); }
    // Closed for want of voices. For tests.
    bool deviceAsleep() const;
    // Which output plays: "pulseaudio" (a stream of our own on the sound server), "sdl", or "" for
    // none. For tests and benchmarks.
    const char* outputName() const { return outputName_; }
    // When the sound server's stream was last mixed again for a change, and how far past the frame
    // then heard (leadMs; -1 on SDL's device): a voice started just before is heard that long
    // after. For benchmarks.
    struct Refresh {
        std::chrono::steady_clock::time_point at;
        double leadMs = -1;
    };
    Refresh lastRefresh() const;
    int deviceRate() const { return rate_; }
    const std::string& deviceError() const { return deviceError_; }
    // Samples decoded and not yet mixed for a voice (0 once it is gone). For tests and benchmarks.
    std::size_t bufferedSamples(VoiceId id) const;
    // Voices that the decoder thread still holds.
    std::size_t liveVoices() const;

  private:
    struct Voice;
    struct AppSide;
    struct SilentVoice {
        VoiceId id;
        std::string path;
        double startedMs;
        Poster poster;
    };
    void measureSilent(const SilentVoice& voice);
    // Decoder thread only: the output slept after idling, and woke again for a new voice.
    void sleepOutput(std::unique_lock<std::mutex>& lock);
    void wakeOutput(std::unique_lock<std::mutex>& lock);
    // The output is gone: voices play on silently, each its own length.
    void loseOutput(const std::string& error);
    void decodeLoop();
    void post(const Poster& poster, std::function<void(AppSide&)> fn);

    std::unique_ptr<AudioOutput> output_;  // after construction, the decoder thread's alone
    std::unique_ptr<AudioOutput> lost_;    // the output that went away
    PulseOutput* pulse_ = nullptr;         // the sound server's stream, when that is the output
    const char* outputName_ = "";
    double idleCloseMs_;
    std::atomic<bool> hasOutput_{false};
    bool asleep_ = false;  // guarded by mutex_
    int rate_ = 48000;
    std::string deviceError_;
    Mixer mixer_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::unordered_map<VoiceId, std::shared_ptr<Voice>> voices_;  // guarded by mutex_
    std::vector<SilentVoice> silent_;                             // guarded by mutex_; to measure
    bool quit_ = false;
    bool refresh_ = false;  // guarded by mutex_; a stop or a volume to be heard at once
    VoiceId next_ = 1;
    std::uint64_t added_ = 0;  // guarded by mutex_; counts voices and stops handed to the decoder

    // App-thread state: the callbacks of every voice that has not ended or been stopped.
    std::shared_ptr<AppSide> app_;
    std::thread decoder_;
};

}  // namespace rt
