#include "runtime/backend/sdl/SdlAudio.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "runtime/app/Runtime.h"
#include "runtime/audio/Mp3File.h"
#include "runtime/audio/Mp3Stream.h"

namespace rt {

namespace {
// About 680 ms of stereo at 48 kHz (256 KB a voice): the decoder, which refills a ring when it is
// half empty, wakes about three times a second for each voice playing.
constexpr std::size_t ringSamples = 65536;
// The decoder sleeps until the first ring is expected to be half empty (or drained, for a voice
// whose file is done), instead of polling: a playing voice costs about a dozen wake-ups a second.
constexpr double minSleepMs = 5, maxSleepMs = 250, stopPollMs = 20;
}  // namespace

struct SdlAudio::Voice {
    Voice(std::string path, int rate, double startedMs)
        : mix(ringSamples), stream(path, rate), path(std::move(path)), startedMs(startedMs) {}
    Mixer::Voice mix;
    Mp3Stream stream;
    std::string path;
    double startedMs;               // when the app started it, should it have to go on in silence
    bool finishedDecoding = false;  // decoder thread only
    bool loadedReported = false;
    Poster poster;  // of the runtime that started it: the decoder reports through it
};

struct SdlAudio::AppSide {
    std::unordered_map<VoiceId, Callbacks> callbacks;
    std::weak_ptr<AppSide> self;  // the owner of the silent voices' timers
};

SdlAudio::SdlAudio(double idleCloseMs) : idleCloseMs_(idleCloseMs), app_(std::make_shared<AppSide>()) {
    app_->self = app_;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        deviceError_ = SDL_GetError();
    } else {
        SDL_AudioSpec have{};
        spec_.freq = 48000;
        spec_.format = AUDIO_F32SYS;
        spec_.channels = Mixer::channels;
        spec_.samples = 1024;
        spec_.callback = &SdlAudio::callback;
        spec_.userdata = this;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &spec_, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) {
            deviceError_ = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            rate_ = have.freq;
            // Later openings ask for this rate exactly: the voices' samples are made for it.
            spec_.freq = rate_;
            hasOutput_ = true;
            subsystem_ = true;
            SDL_PauseAudioDevice(device_, 0);
        }
    }
    decoder_ = std::thread([this] { decodeLoop(); });
}

SdlAudio::~SdlAudio() {
    shutdown();
}

void SdlAudio::shutdown() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (decoder_.joinable()) decoder_.join();
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    hasOutput_ = false;
    if (std::exchange(subsystem_, false)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::lock_guard lock(mutex_);
    voices_.clear();
    app_->callbacks.clear();
}

void SdlAudio::callback(void* self, Uint8* stream, int len) {
    auto* audio = static_cast<SdlAudio*>(self);
    audio->mixer_.mix(reinterpret_cast<float*>(stream),
                      static_cast<std::size_t>(len) / (sizeof(float) * Mixer::channels));
}

void SdlAudio::post(const Poster& poster, std::function<void(AppSide&)> fn) {
    poster.post([weak = std::weak_ptr<AppSide>(app_), fn = std::move(fn)] {
        if (auto app = weak.lock()) fn(*app);
    });
}

VoiceId SdlAudio::startVoice(const std::string& path, const std::string& /*shownPath*/, double volume,
                             Callbacks callbacks) {
    VoiceId id = next_++;
    app_->callbacks[id] = std::move(callbacks);
    const Poster& poster = Runtime::get().poster();
    auto fail = [this, id, &poster](std::string text) {
        post(poster, [id, text](AppSide& app) {
            auto it = app.callbacks.find(id);
            if (it == app.callbacks.end()) return;
            auto onError = it->second.error;
            if (onError) onError(text);
            it = app.callbacks.find(id);
            if (it == app.callbacks.end()) return;
            Callbacks cb = std::move(it->second);
            app.callbacks.erase(it);
            if (cb.ended) cb.ended();
        });
    };
    if (!hasOutput_) {
        // No output to play on: the file is still checked and lasts its real length, so that a
        // missing device is neither a missing file nor a screen that races through its sounds.
        {
            std::lock_guard lock(mutex_);
            silent_.push_back({id, path, Runtime::get().now(), poster});
            ++added_;
        }
        wake_.notify_one();
        return id;
    }
    auto voice = std::make_shared<Voice>(path, rate_, Runtime::get().now());
    voice->poster = poster;
    voice->mix.volume.store(static_cast<float>(volume));
    {
        std::lock_guard lock(mutex_);
        if (!mixer_.add(&voice->mix)) {
            fail("Too many sounds playing");
            return id;
        }
        voices_[id] = voice;
        ++added_;
    }
    wake_.notify_one();
    return id;
}

void SdlAudio::stopVoice(VoiceId id) {
    // Its events die with its callbacks; the decoder frees it once the mixer lets go.
    app_->callbacks.erase(id);
    {
        std::lock_guard lock(mutex_);
        auto it = voices_.find(id);
        if (it == voices_.end()) return;
        it->second->mix.stopRequested.store(true, std::memory_order_release);
        ++added_;
    }
    // The decoder may be sleeping for as long as a full ring lasts: it frees the voice (and its
    // ring) once the mixer lets go, a buffer or two from now.
    wake_.notify_one();
}

void SdlAudio::setVoiceVolume(VoiceId id, double volume) {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(id);
    if (it != voices_.end())
        it->second->mix.volume.store(static_cast<float>(volume), std::memory_order_relaxed);
}

void SdlAudio::setGlobalVolume(double volume) {
    mixer_.setGlobalVolume(static_cast<float>(volume));
}

std::size_t SdlAudio::bufferedSamples(VoiceId id) const {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(id);
    return it == voices_.end() ? 0 : it->second->mix.ring.readable();
}

bool SdlAudio::deviceAsleep() const {
    std::lock_guard lock(mutex_);
    return asleep_;
}

void SdlAudio::closeIdleDevice(std::unique_lock<std::mutex>& lock) {
    const SDL_AudioDeviceID device = device_;
    device_ = 0;
    // Closing waits for SDL's audio thread, whose callback must not wait for this lock.
    lock.unlock();
    SDL_CloseAudioDevice(device);
    lock.lock();
    asleep_ = true;
}

void SdlAudio::reopenDevice(std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &spec_, &have, 0);
    if (device) SDL_PauseAudioDevice(device, 0);
    const std::string error = device ? std::string() : SDL_GetError();
    lock.lock();
    if (device) {
        device_ = device;
        asleep_ = false;
        return;
    }
    // The device went away meanwhile: from now on voices play silently, as when there was none,
    // and the ones waiting for it last their own length instead of never ending.
    hasOutput_ = false;
    asleep_ = false;
    mixer_.releaseAll();
    Poster poster;
    for (auto& [id, voice] : voices_) {
        if (voice->mix.stopRequested.load()) continue;
        silent_.push_back({id, voice->path, voice->startedMs, voice->poster});
        poster = voice->poster;
    }
    voices_.clear();
    post(poster,
         [error](AppSide&) { Runtime::get().log("No sound output (" + error + "): sounds play silently"); });
}

std::size_t SdlAudio::liveVoices() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

void SdlAudio::measureSilent(const SilentVoice& voice) {
    Mp3File::Probe probe = Mp3File::probe(voice.path);
    post(voice.poster, [id = voice.id, startedMs = voice.startedMs, probe](AppSide& app) {
        auto it = app.callbacks.find(id);
        if (it == app.callbacks.end()) return;
        if (!probe.error.empty()) {
            auto onError = it->second.error;
            if (onError) onError(probe.error);
            it = app.callbacks.find(id);
            if (it == app.callbacks.end()) return;
            Callbacks cb = std::move(it->second);
            app.callbacks.erase(it);
            if (cb.ended) cb.ended();
            return;
        }
        auto onLoaded = it->second.loaded;
        if (onLoaded) onLoaded();
        Runtime& runtime = Runtime::get();
        double left = std::max(0.0, startedMs + probe.durationMs - runtime.now());
        std::weak_ptr<AppSide> owner = app.self;
        runtime.timers().setTimeout(owner, left, [owner, id] {
            auto side = owner.lock();
            if (!side) return;
            auto found = side->callbacks.find(id);
            if (found == side->callbacks.end()) return;  // stopped meanwhile
            Callbacks cb = std::move(found->second);
            side->callbacks.erase(found);
            if (cb.ended) cb.ended();
        });
    });
}

void SdlAudio::decodeLoop() {
    std::vector<std::pair<VoiceId, std::shared_ptr<Voice>>> work;
    std::vector<SilentVoice> silent;
    for (;;) {
        std::uint64_t seen = 0;
        {
            std::unique_lock lock(mutex_);
            if (quit_) break;
            if (asleep_ && !voices_.empty()) reopenDevice(lock);
            work.assign(voices_.begin(), voices_.end());
            silent.swap(silent_);
            seen = added_;
        }
        for (const auto& voice : silent) measureSilent(voice);
        silent.clear();
        bool busy = false;
        double sleepMs = maxSleepMs;
        // Milliseconds of sound that `samples` of a ring hold.
        auto heldMs = [this](std::size_t samples) {
            return 1000.0 * static_cast<double>(samples) / (static_cast<double>(Mixer::channels) * rate_);
        };
        std::vector<VoiceId> gone;
        for (auto& [id, voice] : work) {
            if (voice->mix.released.load(std::memory_order_acquire)) {
                gone.push_back(id);
                continue;
            }
            if (voice->mix.stopRequested.load(std::memory_order_relaxed)) {
                sleepMs = std::min(sleepMs, stopPollMs);
                continue;
            }
            if (voice->finishedDecoding) {
                sleepMs = std::min(sleepMs, heldMs(voice->mix.ring.readable()) + minSleepMs);
                continue;
            }
            Mp3Stream::Status status = voice->stream.fill(voice->mix.ring);
            if (voice->stream.loaded() && !voice->loadedReported && status != Mp3Stream::Status::failed) {
                voice->loadedReported = true;
                post(voice->poster, [id = id](AppSide& app) {
                    auto it = app.callbacks.find(id);
                    if (it == app.callbacks.end()) return;
                    auto onLoaded = it->second.loaded;
                    if (onLoaded) onLoaded();
                });
            }
            if (status == Mp3Stream::Status::more) {
                busy = busy || voice->mix.ring.writable() >= Mixer::channels;
                const std::size_t half = voice->mix.ring.capacity() / 2, held = voice->mix.ring.readable();
                sleepMs = std::min(sleepMs, held > half ? heldMs(held - half) : 0.0);
                continue;
            }
            voice->finishedDecoding = true;
            sleepMs = std::min(sleepMs, heldMs(voice->mix.ring.readable()) + minSleepMs);
            if (status == Mp3Stream::Status::failed) {
                post(voice->poster, [id = id, text = voice->stream.error()](AppSide& app) {
                    auto it = app.callbacks.find(id);
                    if (it == app.callbacks.end()) return;
                    auto onError = it->second.error;
                    if (onError) onError(text);
                });
            }
            voice->mix.inputDone.store(true, std::memory_order_release);
        }
        {
            std::unique_lock lock(mutex_);
            for (VoiceId id : gone) {
                const std::shared_ptr<Voice> voice = voices_[id];
                voices_.erase(id);
                if (voice->mix.stopRequested.load(std::memory_order_relaxed)) continue;
                post(voice->poster, [id](AppSide& app) {
                    auto it = app.callbacks.find(id);
                    if (it == app.callbacks.end()) return;
                    Callbacks cb = std::move(it->second);
                    app.callbacks.erase(it);
                    if (cb.ended) cb.ended();
                });
            }
            work.clear();
            if (quit_) break;
            // A voice added while this round ran is decoded at once, not after the pause.
            auto woken = [&] { return quit_ || added_ != seen; };
            if (busy) continue;
            if (voices_.empty() && device_ != 0 && silent_.empty()) {
                // Nothing to play: the device stays open a while for the next sound, then closes.
                if (!wake_.wait_for(lock, std::chrono::duration<double, std::milli>(idleCloseMs_), woken) &&
                    voices_.empty())
                    closeIdleDevice(lock);
            } else if (voices_.empty())
                wake_.wait(lock, woken);
            else
                wake_.wait_for(lock, std::chrono::duration<double, std::milli>(std::max(sleepMs, minSleepMs)),
                               woken);
        }
    }
}

}  // namespace rt
