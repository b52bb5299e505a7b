#pragma once

#include <SDL.h>

#include <atomic>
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
#include "runtime/core/Poster.h"

namespace rt {

class Mp3Stream;

// The real mixer: one SDL audio device whose callback sums the voices, and one decoder thread
// that keeps every voice's buffer filled from its MP3 file, so the callback never reads a file or
// allocates. Loads, errors and ends reach the app thread through Runtime::post, so call shutdown()
// (or destroy it) before the Runtime goes: nothing may be posted to a dead queue.
// After `idleCloseMs` without a voice the device is closed, so that SDL's audio thread stops
// waking the machine; the next voice opens it again.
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

    // Whether there is a device to play on (it opened, and opens again after an idle close); its
    // rate is the rate of every voice's samples. Without one, voices play silently: each file is
    // checked as usual and ends after its own duration.
    bool deviceOpen() const { return hasOutput_.load(); }
    // Closed for want of voices. For tests.
    bool deviceAsleep() const;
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
    // Decoder thread only: the device closed after idling, and opened again for a new voice.
    void closeIdleDevice(std::unique_lock<std::mutex>& lock);
    void reopenDevice(std::unique_lock<std::mutex>& lock);
    static void callback(void* self, Uint8* stream, int len);
    void decodeLoop();
    void post(const Poster& poster, std::function<void(AppSide&)> fn);

    SDL_AudioDeviceID device_ = 0;  // after construction, the decoder thread's alone
    SDL_AudioSpec spec_{};          // as asked for at the first opening
    double idleCloseMs_;
    std::atomic<bool> hasOutput_{false};
    bool asleep_ = false;     // guarded by mutex_
    bool subsystem_ = false;  // SDL's audio subsystem is ours to quit
    int rate_ = 48000;
    std::string deviceError_;
    Mixer mixer_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::unordered_map<VoiceId, std::shared_ptr<Voice>> voices_;  // guarded by mutex_
    std::vector<SilentVoice> silent_;                             // guarded by mutex_; to measure
    bool quit_ = false;
    VoiceId next_ = 1;
    std::uint64_t added_ = 0;  // guarded by mutex_; counts voices and stops handed to the decoder

    // App-thread state: the callbacks of every voice that has not ended or been stopped.
    std::shared_ptr<AppSide> app_;
    std::thread decoder_;
};

}  // namespace rt
