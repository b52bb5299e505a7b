#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/audio/AudioBackend.h"
#include "runtime/event/EventDispatcher.h"

namespace rt {

// A playing voice. Dispatches Event::SOUND_COMPLETE when it ends on its own (not after stop()).
class SoundChannel : public EventDispatcher {
  public:
    void stop();
    void setVolume(double volume);
    double volume() const { return volume_; }
    VoiceId voice() const { return voice_; }

  private:
    friend class Sound;
    VoiceId voice_ = 0;
    double volume_ = 1;
    bool stopped_ = false;
    bool failed_ = false;  // its file could not be loaded
};

// An MP3 file relative to the app folder, streamed as it plays. load() starts reading; play() may
// be called at once and gives a new channel at the volume asked (1 by default) every time. Event::COMPLETE
// when the file has fully arrived, Event::IO_ERROR with the platform's text in `data` when it cannot be
// loaded; a channel of a file that cannot be loaded ends right after the error, and a sound that already
// failed plays no further channels (so a loop over a missing file reports once and stops).
class Sound : public EventDispatcher {
  public:
    void load(const std::string& relativePath);
    std::shared_ptr<SoundChannel> play(double volume = 1);
    // Stops streaming. Returns false when there is no open stream (never loaded or fully loaded).
    bool close();
    const std::string& path() const { return path_; }
    // The playing time of the file at `relativePath` in ms, read from the file itself (0 when it
    // cannot be played).
    static double lengthMs(const std::string& relativePath);

  private:
    std::string path_;
    bool failed_ = false;
    bool streaming_ = false;
    std::vector<VoiceId> voices_;
};

// The global volume above every channel.
class SoundMixer {
  public:
    static void setGlobalVolume(double volume);
    static double globalVolume();
};

}  // namespace rt
