#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "runtime/audio/AudioBackend.h"
#include "runtime/time/Clock.h"
#include "runtime/time/Timers.h"

namespace rt {

// The virtual mixer: a channel lasts exactly its file's duration on the virtual clock, and bad
// files fail with the same texts as on the real device. Every call the app makes is printed as a
// driver line through `emit` (which adds the time):
//   sound play PATH channel=N volume=V | sound volume channel=N V | sound end channel=N
//   sound stop channel=N | sound error PATH TEXT | volume V
class HeadlessAudio : public AudioBackend {
  public:
    HeadlessAudio(const Clock& clock, std::function<void(const std::string&)> emit, double startDelayMs = 0);
    ~HeadlessAudio() override;

    VoiceId startVoice(const std::string& path, const std::string& shownPath, double volume,
                       Callbacks callbacks) override;
    void stopVoice(VoiceId id) override;
    void setVoiceVolume(VoiceId id, double volume) override;
    void setGlobalVolume(double volume) override;
    double globalVolume() const override { return global_; }

    // Channels started and not yet ended or stopped.
    std::size_t activeVoices() const { return voices_.size(); }

    // Up to three decimals, shortest form: 1, 0.5, 0.125.
    static std::string formatVolume(double volume);

  private:
    struct Voice {
        Callbacks callbacks;
        TimerId timer = 0;
        double startedMs = 0;
    };
    void end(VoiceId id);

    const Clock& clock_;
    std::function<void(const std::string&)> emit_;
    std::unordered_map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
    double global_ = 1;
    double startDelayMs_;
    std::shared_ptr<char> lifetime_ = std::make_shared<char>();
};

}  // namespace rt
