#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/audio/Sound.h"
#include "runtime/event/EventDispatcher.h"
#include "runtime/time/Timers.h"

// Plays one sound file, or a comma-separated list of them one after the other, once or in a
// loop, and reports its progress by events. At most one file plays at a time: a new play cuts the
// current one off. Create with std::make_shared: its callbacks hold it weakly.
class SoundPlayer : public rt::EventDispatcher {
  public:
    static constexpr const char* LOADED = "loaded";
    static constexpr const char* FINISH = "finish";
    static constexpr const char* LOOPING = "looping";
    static constexpr const char* SOUND_CHANGE = "soundChange";
    static constexpr const char* IO_ERROR = "ioError";

    SoundPlayer() = default;
    ~SoundPlayer() override;

    // `names`: one name below the sound folder, or several joined by ",".
    void playSound(const std::string& names, bool loop = false, double delay = 0);
    void replaySound();
    void stopSound();
    void setVolume(double level);

    bool isPlaying = false;
    std::string url;

  private:
    void play(const std::string& names, bool loop, double restartDelay);
    void playFile(const std::string& name);
    void listen(const std::shared_ptr<rt::SoundChannel>& played);
    void onComplete();
    void cancelRestart();

    std::shared_ptr<rt::Sound> snd;
    std::shared_ptr<rt::SoundChannel> channel;
    double sndTrns = 1;  // the volume transform, reused by setVolume
    double volLevel = 1;
    std::string allSnds;
    std::vector<std::string> urls;
    std::size_t sid = 0;
    bool isLooping = false;
    double delay = 0;
    rt::TimerId timeout = 0;
    // Whether the current file failed to load, and whether any entry of the current round of a
    // list played: a looping list that failed in every entry does not start again.
    bool sndFailed = false;
    bool roundHeard = false;
};
