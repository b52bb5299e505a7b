#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "runtime/audio/Mixer.h"

// The mixer with history, as an output that rewrites its queue drives it: mixed frames can be
// mixed again from an earlier frame, and a voice is let go only once its end is played.
namespace {

constexpr int channels = rt::Mixer::channels;

// A voice whose samples count up (1, 2, 3, ... in both channels), all of them decoded.
std::unique_ptr<rt::Mixer::Voice> counting(int frames) {
    auto v = std::make_unique<rt::Mixer::Voice>(4096);
    rt::AudioRing::Span a{}, b{};
    v->ring.writeSpans(a, b);
    for (int i = 0; i < frames * channels; ++i) a.data[i] = static_cast<float>(i / channels + 1);
    v->ring.commitWrite(static_cast<std::size_t>(frames * channels));
    v->inputDone = true;
    return v;
}

std::vector<float> left(rt::Mixer& mixer, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames * channels));
    mixer.mix(out.data(), static_cast<std::size_t>(frames));
    std::vector<float> l;
    for (int i = 0; i < frames; ++i) l.push_back(out[static_cast<std::size_t>(i * channels)]);
    return l;
}

TEST(MixerHistory, MixingAgainFromAnEarlierFrameHearsChangesFromThere) {
    struct Case {
        const char* what;
        // What happens to the second voice (started at frame 0, or given to the mixer just before
        // going back to frame 20), seen in the 40 frames mixed again.
        enum { unchanged, startedLate, stopped, silenced } change;
    };
    const Case cases[] = {
        {"nothing changed", Case::unchanged},
        {"a voice started meanwhile", Case::startedLate},
        {"a voice stopped", Case::stopped},
        {"a voice at volume 0", Case::silenced},
    };
    constexpr int from = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rt::Mixer mixer;
        mixer.keepHistory(true);
        auto music = counting(1000), other = counting(1000);
        other->volume = 1000;  // its frames read as thousands beside the music's
        mixer.add(music.get());
        if (c.change != Case::startedLate) mixer.add(other.get());
        left(mixer, 60);
        if (c.change == Case::startedLate) mixer.add(other.get());
        if (c.change == Case::stopped) other->stopRequested = true;
        if (c.change == Case::silenced) other->volume = 0;
        mixer.setPlayed(10);
        ASSERT_EQ(mixer.rewind(from), from);
        const std::vector<float> again = left(mixer, 40);
        for (int i = 0; i < 40; ++i) {
            const float frame = static_cast<float>(from + i + 1);  // the music's own count
            float expected = frame + 1000 * frame;
            if (c.change == Case::startedLate) expected = frame + 1000 * static_cast<float>(i + 1);
            if (c.change == Case::stopped) expected = frame;
            // A volume change moves over a ramp, which these frames still hold.
            if (c.change == Case::silenced) continue;
            ASSERT_FLOAT_EQ(again[static_cast<std::size_t>(i)], expected) << "frame " << from + i;
        }
        EXPECT_EQ(mixer.mixedFrames(), from + 40);
        if (c.change == Case::silenced) {
            EXPECT_FLOAT_EQ(left(mixer, 1)[0], static_cast<float>(from + 41));
        }
    }
}

TEST(MixerHistory, NoRewindBeforeThePlayedFrameAndAVoiceGoesOnceItsEndIsPlayed) {
    rt::Mixer mixer;
    mixer.keepHistory(true);
    auto voice = counting(30);
    mixer.add(voice.get());
    left(mixer, 50);
    EXPECT_EQ(mixer.nextEnd(), 30);
    mixer.setPlayed(29);
    EXPECT_FALSE(voice->released) << "its last frame is still to be heard";
    EXPECT_EQ(mixer.rewind(25), 29) << "not before the played frame";
    // Mixed again from there, it ends where it did.
    const std::vector<float> again = left(mixer, 10);
    EXPECT_FLOAT_EQ(again[0], 30);
    EXPECT_FLOAT_EQ(again[1], 0);
    EXPECT_EQ(mixer.nextEnd(), 30);
    mixer.setPlayed(30);
    EXPECT_TRUE(voice->released);
}

// Without history (SDL's device), a voice that ran out is let go at once.
TEST(MixerHistory, WithoutHistoryARunOutVoiceGoesAtOnce) {
    rt::Mixer mixer;
    auto voice = counting(30);
    mixer.add(voice.get());
    left(mixer, 50);
    EXPECT_TRUE(voice->released);
}

}  // namespace
