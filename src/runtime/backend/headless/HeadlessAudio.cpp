/*
 * Simulates sound playback with no device: each started voice becomes an entry in voices_ plus a
 * timer that removes it once the file's duration has passed on the clock. Loading, errors and
 * endings reach the caller's callbacks from posted tasks or timers, not from inside startVoice. An
 * id missing from voices_ means the voice has ended or was stopped, so late tasks and repeated
 * calls look the id up first and do nothing when it is gone.
 */
#include "runtime/backend/headless/HeadlessAudio.h"

#include <cmath>
#include <cstdio>

#include "runtime/app/Runtime.h"
#include "runtime/audio/Mp3File.h"

namespace rt {

HeadlessAudio::HeadlessAudio(const Clock& clock, std::function<void(const std::string&)> emit,
                             double startDelayMs)
    : clock_(clock), emit_(std::move(emit)), startDelayMs_(startDelayMs) {}

HeadlessAudio::~HeadlessAudio() {
    if (!Runtime::exists()) return;
    for (auto& [id, voice] : voices_) Runtime::get().timers().clear(voice.timer);
}

// Prints three decimals, then trims: 0.5 gives "0.500" and then "0.5", while 1 gives "1.000", "1."
// and "1". The point is still there during trimming, so 100 keeps its own zeros. A tiny negative
// such as -0.0001 shrinks to "-0", which becomes "0".
std::string HeadlessAudio::formatVolume(double volume) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", volume);
    std::string s = text;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

VoiceId HeadlessAudio::startVoice(const std::string& path, const std::string& shownPath, double volume,
                                  Callbacks callbacks) {
    VoiceId id = next_++;
    emit_("sound play " + shownPath + " channel=" + std::to_string(id) + " volume=" + formatVolume(volume));
    Mp3File::Probe probe = Mp3File::probe(path);
    Voice& voice = voices_[id];
    voice.callbacks = std::move(callbacks);
    voice.startedMs = clock_.nowMs();
    // A posted task can outlive this object; the weak pointer expires with lifetime_, so the task
    // returns before touching `this`.
    std::weak_ptr<char> alive = lifetime_;
    if (!probe.error.empty()) {
        // Reported later, as a real load would be, and the channel ends right after its error.
        Runtime::get().post([this, alive, id, shownPath, text = probe.error] {
            if (alive.expired()) return;
            auto it = voices_.find(id);
            if (it == voices_.end()) return;
            emit_("sound error " + shownPath + " " + text);
            // Copied out of the map because the callback may stop this voice, which would destroy
            // the stored function while it runs. In that case end() finds no entry and prints
            // nothing.
            auto onError = it->second.callbacks.error;
            if (onError) onError(text);
            end(id);
        });
        return id;
    }
    Runtime::get().post([this, alive, id] {
        if (alive.expired()) return;
        auto it = voices_.find(id);
        if (it == voices_.end()) return;
        auto onLoaded = it->second.callbacks.loaded;
        if (onLoaded) onLoaded();
    });
    // With a start delay of 200 and a file of 1500 ms, the voice ends 1700 ms after this call.
    voice.timer = Runtime::get().timers().setTimeout(lifetime_, startDelayMs_ + probe.durationMs,
                                                     [this, id] { end(id); });
    return id;
}

void HeadlessAudio::end(VoiceId id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    // The callbacks move out and the entry goes before `ended` runs, so a callback that starts or
    // stops voices sees this one as finished.
    Callbacks callbacks = std::move(it->second.callbacks);
    voices_.erase(it);
    emit_("sound end channel=" + std::to_string(id));
    if (callbacks.ended) callbacks.ended();
}

void HeadlessAudio::stopVoice(VoiceId id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    Runtime::get().timers().clear(it->second.timer);
    voices_.erase(it);
    emit_("sound stop channel=" + std::to_string(id));
}

void HeadlessAudio::setVoiceVolume(VoiceId id, double volume) {
    if (!voices_.count(id)) return;
    emit_("sound volume channel=" + std::to_string(id) + " " + formatVolume(volume));
}

void HeadlessAudio::setGlobalVolume(double volume) {
    global_ = volume;
    emit_("volume " + formatVolume(volume));
}

}  // namespace rt
