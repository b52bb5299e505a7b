#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace rt {

using VoiceId = std::uint64_t;

// The backend's mixer: one voice per play. Callbacks always arrive later, on the app thread
// (through Runtime::post), never inside startVoice.
class AudioBackend {
  public:
    struct Callbacks {
        std::function<void()> loaded;                   // the whole file has arrived
        std::function<void(const std::string&)> error;  // cannot be loaded; the platform's text
        std::function<void()> ended;                    // playback ended (also right after an error)
    };
    virtual ~AudioBackend() = default;
    // `path` is already resolved against the app folder; `shownPath` is what logs print.
    virtual VoiceId startVoice(const std::string& path, const std::string& shownPath, double volume,
                               Callbacks callbacks) = 0;
    virtual void stopVoice(VoiceId id) = 0;
    virtual void setVoiceVolume(VoiceId id, double volume) = 0;
    virtual void setGlobalVolume(double volume) = 0;
    virtual double globalVolume() const = 0;
};

}  // namespace rt
