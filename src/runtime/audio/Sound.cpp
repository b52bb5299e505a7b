/*
 * Connects sounds and channels to the platform's audio backend. load only records the path; play
 * starts a backend voice and gives it callbacks that turn its reports into events on the sound or
 * the channel. The flags streaming_, failed_ and stopped_ decide whether a report still matters,
 * so they change before an event is dispatched.
 */
#include "runtime/audio/Sound.h"

#include "runtime/audio/Mp3File.h"
#include "runtime/core/AppPath.h"
#include "runtime/core/Platform.h"
#include "runtime/core/Services.h"

namespace rt {

namespace {

// Needs a current Services; stop checks for one before coming here.
AudioBackend& backend() {
    return Services::current()->platform().audio();
}

}  // namespace

void SoundChannel::stop() {
    if (stopped_) return;
    stopped_ = true;
    // At shutdown the runtime may already be gone, and its voices with it.
    if (voice_ && Services::current()) backend().stopVoice(voice_);
}

void SoundChannel::setVolume(double volume) {
    volume_ = volume;
    if (voice_ && !stopped_) backend().setVoiceVolume(voice_, volume);
}

void Sound::load(const std::string& relativePath) {
    path_ = relativePath;
    failed_ = false;
    streaming_ = true;
}

double Sound::lengthMs(const std::string& relativePath) {
    std::optional<std::string> resolved = resolveAppPath(relativePath);
    // A path that does not resolve gives 0, as does a file that fails the probe.
    if (!resolved) return 0;
    return Mp3File::probe(*resolved).durationMs;
}

std::shared_ptr<SoundChannel> Sound::play(double volume) {
    auto channel = std::make_shared<SoundChannel>();
    channel->volume_ = volume;
    // A sound that has failed, or has no path, gets a channel without a voice: its voice_ stays 0,
    // so stop and setVolume leave the backend alone.
    if (failed_ || path_.empty()) {
        // Silent and endless: ending it would hand the caller the same failure again at once.
        failed_ = true;
        streaming_ = false;
        return channel;
    }

    // The sound stays alive until its voice has reported, as a load in flight would.
    auto self = std::static_pointer_cast<Sound>(weak_from_this().lock());
    std::weak_ptr<Sound> weakSelf = self;
    std::weak_ptr<SoundChannel> weakChannel = channel;
    AudioBackend::Callbacks callbacks;
    callbacks.loaded = [self, weakSelf] {
        auto sound = weakSelf.lock();
        // Several voices may report the same load; the first clears the flag and dispatches, the
        // others stop here, as do reports after close.
        if (!sound || !sound->streaming_) return;
        sound->streaming_ = false;
        sound->dispatchEvent(Event::COMPLETE);
    };
    callbacks.error = [self, weakSelf, weakChannel](const std::string& text) {
        if (auto ch = weakChannel.lock()) ch->failed_ = true;
        auto sound = weakSelf.lock();
        // The channel is marked every time, but the sound reports its error once.
        if (!sound || sound->failed_) return;
        sound->failed_ = true;
        sound->streaming_ = false;
        Event event(Event::IO_ERROR);
        event.data = text;
        sound->dispatchEvent(event);
    };
    // The channel is held weakly, so the voice does not keep a dropped channel alive.
    callbacks.ended = [weakChannel] {
        auto ch = weakChannel.lock();
        if (!ch || ch->stopped_) return;
        // Set before the event, so that a listener calling stop does not reach the backend.
        ch->stopped_ = true;
        ch->dispatchEvent(Event::SOUND_COMPLETE);
    };

    std::string why;
    std::string resolved = resolveAppPath(path_, &why).value_or("");
    if (!why.empty()) Services::current()->log("sound refused: " + why + ": " + path_);
    // A refused path is still passed on, as an empty string, instead of failing here.
    channel->voice_ = backend().startVoice(resolved, path_, volume, std::move(callbacks));
    voices_.push_back(channel->voice_);
    return channel;
}

bool Sound::close() {
    // Once the file has loaded, close leaves the voices playing.
    if (!streaming_) return false;
    streaming_ = false;
    for (VoiceId id : voices_) backend().stopVoice(id);
    voices_.clear();
    return true;
}

void SoundMixer::setGlobalVolume(double volume) {
    backend().setGlobalVolume(volume);
}

double SoundMixer::globalVolume() {
    return backend().globalVolume();
}

}  // namespace rt
