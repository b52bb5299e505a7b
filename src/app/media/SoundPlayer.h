#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/audio/Sound.h"
#include "runtime/event/EventDispatcher.h"
#include "runtime/time/Timers.h"

// What a sequencer plays, for the parents' volumes: each group has its own level.
enum class SoundGroup { speech, music, effects };

// Plays one sound file, or a comma-separated list of them one after the other, once or in a
// loop, and reports its progress by events. At most one file plays at a time: a new play cuts the
// current one off. Its volume is its own level times its group's, and nothing while sound is
// muted. A speech sequencer shows each file's caption while the file plays. Create with
// std::make_shared: its callbacks hold it weakly.
class SoundPlayer : public rt::EventDispatcher {
  public:
    static constexpr const char* LOADED = "loaded";
    static constexpr const char* FINISH = "finish";
    static constexpr const char* LOOPING = "looping";
    static constexpr const char* SOUND_CHANGE = "soundChange";
    static constexpr const char* IO_ERROR = "ioError";

    explicit SoundPlayer(SoundGroup group = SoundGroup::speech);
    ~SoundPlayer() override;

    // The parents' settings, followed at once by every sequencer alive.
    static void setGroupVolume(SoundGroup group, double level);
    static double groupVolume(SoundGroup group);
    static void setMuted(bool muted);
    static bool muted() { return muted_; }

    // `names`: one name below the sound folder, or several joined by ",". `caption`, when given,
    // shows for the whole play instead of each file's own line.
    void playSound(const std::string& names, bool loop = false, double delay = 0,
                   const std::string& caption = "");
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
    // The parents' factor over this sequencer's group (0 while muted).
    double groupFactor() const;
    void applyVolume();
    void showCaption(const std::string& file);
    void hideCaption();

    SoundGroup group_;
    // The sequencer's own part of the current channel's volume: a fresh play starts at 1, a
    // replay at the level set last.
    double channelLevel_ = 1;
    std::string playCaption_;
    static inline double groupLevels_[3] = {1, 1, 1};
    static inline bool muted_ = false;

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
