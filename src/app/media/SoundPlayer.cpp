/*
 * Plays files one after another and keeps their volume and caption in step with settings shared by
 * every player. playSound passes its names to play, which splits a list, and playFile loads and
 * starts one file. When a channel ends, onComplete picks what follows: the next file, a replay, a
 * new round or the finish. The group levels and the mute flag are static, so changing one walks
 * the registry of living players and reapplies their volume. Between steps, urls holds the list
 * and sid the index of the entry to start next.
 */
#include "app/media/SoundPlayer.h"

#include <algorithm>

#include "app/media/Captions.h"
#include "app/model/Model.h"
#include "runtime/app/Runtime.h"

namespace {

// Every sequencer alive, so that a change of the parents' volumes reaches the sounds now playing.
// App thread only, like the sequencers themselves.
std::vector<SoundPlayer*>& alive() {
    static std::vector<SoundPlayer*> players;
    return players;
}

}  // namespace

SoundPlayer::SoundPlayer(SoundGroup group) : group_(group) {
    alive().push_back(this);
}

SoundPlayer::~SoundPlayer() {
    auto& players = alive();
    players.erase(std::remove(players.begin(), players.end(), this), players.end());
    hideCaption();
    cancelRestart();
    // A closed screen's sequencers go with it; so must what they were playing.
    if (channel) channel->stop();
}

void SoundPlayer::setGroupVolume(SoundGroup group, double level) {
    // The enum value is the index into groupLevels_, so a new group needs a longer array too.
    groupLevels_[static_cast<int>(group)] = std::clamp(level, 0.0, 1.0);
    for (SoundPlayer* player : alive())
        if (player->group_ == group) player->applyVolume();
}

double SoundPlayer::groupVolume(SoundGroup group) {
    return groupLevels_[static_cast<int>(group)];
}

void SoundPlayer::setMuted(bool muted) {
    muted_ = muted;
    for (SoundPlayer* player : alive()) player->applyVolume();
}

double SoundPlayer::groupFactor() const {
    return muted_ ? 0 : groupLevels_[static_cast<int>(group_)];
}

void SoundPlayer::applyVolume() {
    const double volume = channelLevel_ * groupFactor();
    if (channel && channel->volume() != volume) channel->setVolume(volume);
}

void SoundPlayer::showCaption(const std::string& file) {
    if (group_ != SoundGroup::speech || !Captions::enabled()) return;
    if (!playCaption_.empty()) {
        Captions::show(this, {playCaption_, ""});
    } else if (const Captions::Caption* line = Captions::forSound(file)) {
        Captions::show(this, *line);
    } else {
        Captions::hide(this);
    }
}

void SoundPlayer::hideCaption() {
    Captions::hide(this);
}

void SoundPlayer::playSound(const std::string& names, bool loop, double delay, const std::string& caption) {
    playCaption_ = caption;
    // Going through a list calls play with single entries, so the full text is kept here for
    // onComplete to start the next round from.
    allSnds = names;
    play(names, loop, delay);
}

void SoundPlayer::play(const std::string& names, bool loop, double restartDelay) {
    cancelRestart();
    isLooping = loop;
    delay = restartDelay;
    // A comma in first position does not make a list.
    std::size_t comma = names.find(',');
    if (comma != std::string::npos && comma > 0) {
        urls.clear();
        std::size_t start = 0;
        for (;;) {
            std::size_t end = names.find(',', start);
            urls.push_back(names.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        // A pause before restarting applies to a single looping file only; a list begins its next
        // round without one.
        delay = 0;
        roundHeard = false;
        playFile(urls[0]);
        // sid is the entry after the one playing: for "a,b,c", a plays now and 1 points at b.
        sid = 1;
        return;
    }
    playFile(names);
}

void SoundPlayer::playFile(const std::string& name) {
    url = Model::sndPath + name;
    if (channel) channel->stop();
    snd = std::make_shared<rt::Sound>();
    sndFailed = false;
    snd->addEventListener(rt::Event::COMPLETE, guard([this](rt::Event&) { dispatchEvent(LOADED); }));
    // The raw pointer is only compared, never followed. An error arriving late from a replaced
    // Sound is still reported, but does not mark the current file as failed.
    snd->addEventListener(rt::Event::IO_ERROR, guard([this, file = url, sound = snd.get()](rt::Event& e) {
                              if (sound == snd.get()) sndFailed = true;
                              Model::track("Sound file not found: " + file + ", ErrorText: " + e.data);
                              rt::Event error(IO_ERROR);
                              error.data = "SoundError: " + e.data;
                              dispatchEvent(error);
                          }));
    snd->load(url);
    channelLevel_ = 1;
    listen(snd->play(groupFactor()));
    isPlaying = true;
    showCaption(name);
}

void SoundPlayer::listen(const std::shared_ptr<rt::SoundChannel>& played) {
    channel = played;
    // Each start yields a new channel, so each needs this listener, or the sequence would stop
    // after that file.
    channel->addEventListener(rt::Event::SOUND_COMPLETE, guard([this](rt::Event&) { onComplete(); }));
}

void SoundPlayer::onComplete() {
    if (!isPlaying) return;
    if (!sndFailed) roundHeard = true;
    // The next file of a list shows its own line (or takes this one away) when it starts.
    if (sid >= urls.size()) hideCaption();
    // A list keeps urls filled, so only a single file loops here. LOOPING goes out at once even if
    // the replay is still waiting; a delay of 1.5 reaches the timer as 1500.
    if (isLooping && urls.empty()) {
        if (delay > 0) {
            timeout = rt::Runtime::get().timers().setTimeout(lifetime(), delay * 1000, guard([this] {
                                                                 // The timer has fired, so its id is dropped before
                                                                 // anything can try to cancel it.
                                                                 timeout = 0;
                                                                 replaySound();
                                                             }));
        } else {
            replaySound();
        }
        dispatchEvent(LOOPING);
        return;
    }
    if (sid < urls.size()) {
        dispatchEvent(SOUND_CHANGE);
        // A listener may have stopped the sequencer or started something else meanwhile.
        if (!isPlaying || sid >= urls.size()) return;
        std::string next = urls[sid];
        // A lone entry has no comma, so play goes straight to playFile and leaves urls and sid as
        // they are for the increment below.
        play(next, isLooping, 0);
        ++sid;
        return;
    }
    if (isLooping) {
        // Every entry of the round failed: starting again would only fail again, at once.
        if (!roundHeard) {
            dispatchEvent(LOOPING);
            return;
        }
        play(allSnds, isLooping, 0);
        dispatchEvent(LOOPING);
        return;
    }
    dispatchEvent(FINISH);
}

void SoundPlayer::replaySound() {
    if (!snd) return;
    listen(snd->play(groupFactor()));
    // Must follow listen, which installs the new channel; earlier, the level would go to the old
    // one.
    setVolume(volLevel);
    // playFile put sndPath in front of the name; cutting that length off gives back the name
    // captions are looked up by.
    showCaption(url.substr(Model::sndPath.size()));
}

void SoundPlayer::stopSound() {
    // Cleared before the channel stops, so that onComplete ignores a completion arriving from here
    // on.
    isPlaying = false;
    hideCaption();
    cancelRestart();
    urls.clear();
    if (channel) channel->stop();
    if (snd) snd->close();
}

void SoundPlayer::setVolume(double level) {
    volLevel = level;
    channelLevel_ = level;
    sndTrns = level * groupFactor();
    if (channel) channel->setVolume(sndTrns);
}

void SoundPlayer::cancelRestart() {
    if (timeout == 0) return;
    // A player can be destroyed after the Runtime is gone; then there is no timer to clear, only
    // the id to reset.
    if (rt::Runtime::exists()) rt::Runtime::get().timers().clear(timeout);
    timeout = 0;
}
