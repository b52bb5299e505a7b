#include "runtime/backend/sdl/SdlAudio.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "runtime/app/Runtime.h"
#include "runtime/audio/Mp3File.h"
#include "runtime/audio/Mp3Stream.h"
#include "runtime/backend/sdl/PulseOutput.h"

namespace rt {

namespace {
// About 680 ms of stereo at 48 kHz (256 KB a voice): the decoder refills a ring when it is half
// empty, about three times a second for each voice playing. On the sound server's stream a ring
// also keeps what is queued and not yet heard (up to about 600 ms), for mixing again: twice that,
// refilled when a quarter is left.
constexpr std::size_t ringSamples = 65536, queueingRingSamples = 131072;
// The decoder sleeps until the first ring is expected to be down to that (or drained, for a voice
// whose file is done), instead of polling.
constexpr double minSleepMs = 5, maxSleepMs = 1000, stopPollMs = 20;
constexpr int outputRate = 48000;

// SDL's audio device; its callback sums the voices into a small buffer.
class SdlOutput : public AudioOutput {
  public:
    explicit SdlOutput(Mixer& mixer) : mixer_(mixer) {}
    ~SdlOutput() override {
        if (device_) SDL_CloseAudioDevice(device_);
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SdlOutput(const SdlOutput&) = delete;
    SdlOutput& operator=(const SdlOutput&) = delete;

    bool open(std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        subsystem_ = true;
        SDL_AudioSpec have{};
        spec_.freq = outputRate;
        spec_.format = AUDIO_F32SYS;
        spec_.channels = Mixer::channels;
        spec_.samples = 1024;
        spec_.callback = &SdlOutput::callback;
        spec_.userdata = this;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &spec_, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) {
            error = SDL_GetError();
            return false;
        }
        // Later openings ask for this rate exactly: the voices' samples are made for it.
        spec_.freq = have.freq;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }
    int rate() const override { return spec_.freq; }
    void sleep() override {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    bool wake(std::string& error) override {
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &spec_, &have, 0);
        if (!device_) {
            error = SDL_GetError();
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

  private:
    static void callback(void* self, Uint8* stream, int len) {
        static_cast<SdlOutput*>(self)->mixer_.mix(
            reinterpret_cast<float*>(stream),
            static_cast<std::size_t>(len) / (sizeof(float) * Mixer::channels));
    }

    Mixer& mixer_;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};  // as asked for at the first opening
    bool subsystem_ = false;
};

// Our own stream on the sound server where SDL would use it.
bool pulseWanted() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return !driver || !*driver || std::string(driver) == "pulseaudio";
}
}  // namespace

struct SdlAudio::Voice {
    Voice(std::string path, int rate, double startedMs, std::size_t samples)
        : mix(samples), stream(path, rate), path(std::move(path)), startedMs(startedMs) {}
    Mixer::Voice mix;
    Mp3Stream stream;
    std::string path;
    double startedMs;               // when the app started it, should it have to go on in silence
    bool finishedDecoding = false;  // decoder thread only
    bool loadedReported = false;
    bool announced = false;  // decoder thread only: decoded far enough for the output to mix it at once
    Poster poster;           // of the runtime that started it: the decoder reports through it
};

struct SdlAudio::AppSide {
    std::unordered_map<VoiceId, Callbacks> callbacks;
    std::weak_ptr<AppSide> self;  // the owner of the silent voices' timers
};

SdlAudio::SdlAudio(double idleCloseMs) : idleCloseMs_(idleCloseMs), app_(std::make_shared<AppSide>()) {
    app_->self = app_;
    if (pulseWanted()) {
        mixer_.keepHistory(true);
        std::string error;
        if (auto pulse = PulseOutput::open(mixer_, outputRate, error)) {
            pulse_ = pulse.get();
            outputName_ = "pulseaudio";
            output_ = std::move(pulse);
        } else {
            mixer_.keepHistory(false);
        }
    }
    if (!output_) {
        auto sdl = std::make_unique<SdlOutput>(mixer_);
        if (sdl->open(deviceError_)) {
            outputName_ = "sdl";
            output_ = std::move(sdl);
        }
    }
    if (output_) {
        rate_ = output_->rate();
        hasOutput_ = true;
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
    output_.reset();
    lost_.reset();
    pulse_ = nullptr;
    hasOutput_ = false;
    std::lock_guard lock(mutex_);
    voices_.clear();
    app_->callbacks.clear();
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
    auto voice = std::make_shared<Voice>(path, rate_, Runtime::get().now(),
                                         pulse_ ? queueingRingSamples : ringSamples);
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
        refresh_ = true;
        ++added_;
    }
    // The decoder may be sleeping for as long as a full ring lasts: it frees the voice (and its
    // ring) once the mixer lets go, a buffer or two from now.
    wake_.notify_one();
}

void SdlAudio::setVoiceVolume(VoiceId id, double volume) {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(id);
    const auto gain = static_cast<float>(volume);
    if (it == voices_.end() || it->second->mix.volume.exchange(gain) == gain) return;
    if (pulse_) {
        refresh_ = true;
        ++added_;
        wake_.notify_one();
    }
}

void SdlAudio::setGlobalVolume(double volume) {
    if (mixer_.globalVolume() == static_cast<float>(volume)) return;
    mixer_.setGlobalVolume(static_cast<float>(volume));
    if (!pulse_) return;
    {
        std::lock_guard lock(mutex_);
        refresh_ = true;
        ++added_;
    }
    wake_.notify_one();
}

SdlAudio::Refresh SdlAudio::lastRefresh() const {
    if (!pulse_) return {};
    const PulseOutput::Refresh last = pulse_->lastRefresh();
    return {last.at, last.leadMs};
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

void SdlAudio::sleepOutput(std::unique_lock<std::mutex>& lock) {
    // SDL's closing waits for its audio thread, which must not wait for this lock.
    lock.unlock();
    output_->sleep();
    lock.lock();
    asleep_ = true;
}

void SdlAudio::wakeOutput(std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    std::string error;
    const bool woke = output_->wake(error);
    lock.lock();
    asleep_ = false;
    if (!woke) loseOutput(error);
}

void SdlAudio::loseOutput(const std::string& error) {
    // From now on voices play silently, as when there was no output, and the ones waiting for it
    // last their own length instead of never ending.
    hasOutput_ = false;
    // Kept until shutdown, dead: the app thread may still ask it for its figures.
    lost_ = std::move(output_);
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
        bool refresh = false;
        {
            std::unique_lock lock(mutex_);
            if (quit_) break;
            std::string error;
            if (output_ && output_->failed(error)) loseOutput(error);
            if (output_ && asleep_ && !voices_.empty()) wakeOutput(lock);
            work.assign(voices_.begin(), voices_.end());
            silent.swap(silent_);
            seen = added_;
            refresh = std::exchange(refresh_, false);
        }
        for (const auto& voice : silent) measureSilent(voice);
        silent.clear();
        bool busy = false;
        double sleepMs = maxSleepMs;
        // Milliseconds of sound that `samples` of a ring hold.
        auto heldMs = [this](std::size_t samples) {
            return 1000.0 * static_cast<double>(samples) / (static_cast<double>(Mixer::channels) * rate_);
        };
        // An output that queues far ahead lets a voice that ran out go once its end is heard.
        const bool draining = std::any_of(work.begin(), work.end(), [](const auto& v) {
            return v.second->finishedDecoding && !v.second->mix.released.load(std::memory_order_acquire);
        });
        const double endHeardInMs = draining && output_ ? output_->poll() : -1;
        const std::size_t announceSamples = output_ ? output_->refreshFrames() * Mixer::channels : 0;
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
                const std::size_t held = voice->mix.ring.readable();
                sleepMs = std::min(
                    sleepMs, held == 0 && endHeardInMs >= 0 ? endHeardInMs + 1 : heldMs(held) + minSleepMs);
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
                const bool room = voice->mix.ring.writable() >= Mixer::channels;
                busy = busy || room;
                const std::size_t low = voice->mix.ring.capacity() / (pulse_ ? 4 : 2),
                                  held = voice->mix.ring.readable();
                sleepMs = std::min(sleepMs, held > low ? heldMs(held - low) : 0.0);
                // A new voice is handed to the output's refresh once it covers what that mixes again.
                if (!voice->announced && (held >= announceSamples || !room))
                    refresh = voice->announced = true;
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
            if (!voice->announced) refresh = voice->announced = true;
        }
        // After the end flags above, so that a short voice mixed again is seen to end where it does.
        if (refresh && output_) output_->refresh();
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
            if (voices_.empty() && output_ && !asleep_ && silent_.empty()) {
                // Nothing to play: the output stays awake a while for the next sound, then sleeps.
                if (!wake_.wait_for(lock, std::chrono::duration<double, std::milli>(idleCloseMs_), woken) &&
                    voices_.empty())
                    sleepOutput(lock);
            } else if (voices_.empty())
                wake_.wait(lock, woken);
            else
                wake_.wait_for(lock, std::chrono::duration<double, std::milli>(std::max(sleepMs, minSleepMs)),
                               woken);
        }
    }
}

}  // namespace rt
