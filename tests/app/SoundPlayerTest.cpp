/*
 * Checks SoundPlayer by comparing complete, time-stamped transcripts of what it does. A Sequencer
 * joins a player to a headless runtime and writes the player's events into the same list as the
 * mixer's lines, so their relative order is tested too. Each table entry pairs a script with its
 * expected lines and runs on a fresh Sequencer, with the clock at 0 and channels counted from 1.
 * Group volumes and the mute are static and outlive a Sequencer, so a script that changes them has
 * to put them back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/media/SoundPlayer.h"
#include "runtime/backend/headless/HeadlessAudio.h"
#include "support/TestRuntime.h"

// The sequencer on the virtual mixer, which gives each fixture its real length: tone05.mp3 lasts
// 500 ms, tone1.mp3 1000 ms. Every line is the driver's output, the sequencer's own events
// included as "event NAME".
namespace {

// The listeners capture this object, so it must stay where it was built. The player is declared
// after the runtime and is therefore destroyed before it.
class Sequencer {
  public:
    Sequencer() : t(options()) {
        player = std::make_shared<SoundPlayer>();
        for (const char* type : {SoundPlayer::LOADED, SoundPlayer::FINISH, SoundPlayer::LOOPING,
                                 SoundPlayer::SOUND_CHANGE, SoundPlayer::IO_ERROR}) {
            player->addEventListener(type, [this](rt::Event& e) {
                // An event's data, such as the error text of ioError, is added after a blank only
                // when there is some.
                t.backend().emit("event " + e.type() + (e.data.empty() ? "" : " " + e.data));
            });
        }
    }

    // The delay is in seconds, while runFor takes milliseconds.
    void play(const std::string& names, bool loop = false, double delay = 0) {
        player->playSound(names, loop, delay);
    }

    // Moves the clock from one due timer to the next, so every line carries its exact time.
    void runFor(double ms) {
        auto& clock = t.backend().virtualClock();
        double end = clock.nowMs() + ms;
        for (;;) {
            t.settle();
            auto due = t.runtime().timers().nextDue();
            if (!due || *due > end) break;
            clock.advanceTo(*due);
        }
        // Covers the rest of the time after the last timer, so that a following call starts at the
        // full sum.
        clock.advanceTo(end);
        t.settle();
    }

    TestRuntime t;
    std::shared_ptr<SoundPlayer> player;

  private:
    static TestRuntime::Options options() {
        TestRuntime::Options o;
        o.appDir = ABCPLAY_FIXTURES "/audio";
        return o;
    }
};

struct Case {
    const char* name;
    std::function<void(Sequencer&)> script;
    std::vector<std::string> expected;
};

// Found by the test framework when it prints a parameter; failures then show the case's name and
// not its raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Must stay above the table, which uses it while being built: objects at namespace scope in one
// file are initialised in the order they are defined.
const std::string a = "Assets/Audios/";

const Case cases[] = {
    {"single file plays once and finishes once",
     [](Sequencer& r) {
         // isPlaying still reads true at 2000 ms, 1500 ms after the file ended and finish was
         // sent.
         r.play("tone05.mp3");
         r.runFor(2000);
         r.t.backend().emit(r.player->isPlaying ? "isPlaying" : "idle");
     },
     {"0 sound play " + a + "tone05.mp3 channel=1 volume=1", "0 event loaded", "500 sound end channel=1",
      "500 event finish", "2000 isPlaying"}},

    {"list plays its entries in turn",
     [](Sequencer& r) {
         // Between entries comes soundChange, and finish only after the last, at 500 + 1000 =
         // 1500. Each entry takes a new channel and reports loaded for itself.
         r.play("tone05.mp3,tone1.mp3");
         r.runFor(3000);
     },
     {"0 sound play " + a + "tone05.mp3 channel=1 volume=1", "0 event loaded", "500 sound end channel=1",
      "500 event soundChange", "500 sound play " + a + "tone1.mp3 channel=2 volume=1", "500 event loaded",
      "1500 sound end channel=2", "1500 event finish"}},

    {"looping list starts again at once, even when given a delay",
     [](Sequencer& r) {
         // With the delay in force the second round would start at 3500; it starts at 1500, in the
         // same instant the last entry ends.
         r.play("tone05.mp3,tone1.mp3", true, 2);
         r.runFor(1600);
     },
     {"0 sound play " + a + "tone05.mp3 channel=1 volume=1", "0 event loaded", "500 sound end channel=1",
      "500 event soundChange", "500 sound play " + a + "tone1.mp3 channel=2 volume=1", "500 event loaded",
      "1500 sound end channel=2", "1500 sound play " + a + "tone05.mp3 channel=3 volume=1",
      "1500 event looping", "1500 event loaded"}},

    {"looping single file: looping at its end, restart after the delay at the remembered level",
     [](Sequencer& r) {
         // The restart is due at 500 + 2000 = 2500. The channel opens at 1 and is set to the
         // remembered 0.2 at once. Restarting a single file sends no second loaded event, unlike a
         // new round of a list.
         r.play("tone05.mp3", true, 2);
         r.player->setVolume(0.2);
         r.runFor(3000);
     },
     {"0 sound play " + a + "tone05.mp3 channel=1 volume=1", "0 sound volume channel=1 0.2", "0 event loaded",
      "500 sound end channel=1", "500 event looping",
      "2500 sound play " + a + "tone05.mp3 channel=2 volume=1", "2500 sound volume channel=2 0.2",
      "3000 sound end channel=2", "3000 event looping"}},

    {"a new play starts at full level after setVolume",
     [](Sequencer& r) {
         // The level set by setVolume lasts for one play, loops included. The first file is
         // replaced before the runtime settles, so its loaded event never arrives and the one in
         // the transcript is the second file's.
         r.play("tone05.mp3");
         r.player->setVolume(0.2);
         r.play("tone1.mp3");
         r.runFor(1200);
     },
     {"0 sound play " + a + "tone05.mp3 channel=1 volume=1", "0 sound volume channel=1 0.2",
      "0 sound stop channel=1", "0 sound play " + a + "tone1.mp3 channel=2 volume=1", "0 event loaded",
      "1000 sound end channel=2", "1000 event finish"}},

    {"stop during a delayed restart: nothing starts again and no event follows",
     [](Sequencer& r) {
         // At 1000 ms the player is in the gap between the end at 500 and the restart at 2500, so
         // there is no channel to stop and no stop line. The further 5000 ms show that the pending
         // restart was cancelled.
         r.play("tone05.mp3", true, 2);
         r.runFor(1000);
         r.player->stopSound();
         r.runFor(5000);
     },
     {"0 sound play " + a + "tone05.mp3 channel=1 volume=1", "0 event loaded", "500 sound end channel=1",
      "500 event looping"}},

    {"stop while playing: the channel stops and nothing follows",
     [](Sequencer& r) {
         // Stopping drops the entries still waiting as well, so the second file does not start.
         r.play("tone05.mp3,tone1.mp3");
         r.runFor(200);
         r.player->stopSound();
         r.runFor(3000);
     },
     {"0 sound play " + a + "tone05.mp3 channel=1 volume=1", "0 event loaded", "200 sound stop channel=1"}},

    {"a new play cuts the old file off without finish",
     [](Sequencer& r) {
         // The new file starts at 300 and ends at 300 + 500 = 800; the only finish belongs to it.
         r.play("tone1.mp3");
         r.runFor(300);
         r.play("tone05.mp3");
         r.runFor(2000);
     },
     {"0 sound play " + a + "tone1.mp3 channel=1 volume=1", "0 event loaded", "300 sound stop channel=1",
      "300 sound play " + a + "tone05.mp3 channel=2 volume=1", "300 event loaded", "800 sound end channel=2",
      "800 event finish"}},

    {"a single play during a list: the rest of the list follows it",
     [](Sequencer& r) {
         // A single name replaces just the entry now playing; the two waiting entries are kept.
         // The times are 200 + 1000 = 1200, then 1700, then 2700.
         r.play("tone05.mp3,tone05.mp3,tone1.mp3");
         r.runFor(200);
         r.play("tone1.mp3");
         r.runFor(4000);
     },
     {"0 sound play " + a + "tone05.mp3 channel=1 volume=1", "0 event loaded", "200 sound stop channel=1",
      "200 sound play " + a + "tone1.mp3 channel=2 volume=1", "200 event loaded", "1200 sound end channel=2",
      "1200 event soundChange", "1200 sound play " + a + "tone05.mp3 channel=3 volume=1", "1200 event loaded",
      "1700 sound end channel=3", "1700 event soundChange",
      "1700 sound play " + a + "tone1.mp3 channel=4 volume=1", "1700 event loaded",
      "2700 sound end channel=4", "2700 event finish"}},

    {"a looping list stopped, then another looping list: the second one repeats",
     [](Sequencer& r) {
         // The stop must clear the first list, or its entries would turn up in the second one's
         // rounds. The new round at 700 + 1000 + 500 = 2200 starts with tone1.mp3, the head of the
         // second list.
         r.play("tone05.mp3,tone05.mp3", true);
         r.runFor(700);
         r.player->stopSound();
         r.play("tone1.mp3,tone05.mp3", true);
         r.runFor(1600);
     },
     {"0 sound play " + a + "tone05.mp3 channel=1 volume=1", "0 event loaded", "500 sound end channel=1",
      "500 event soundChange", "500 sound play " + a + "tone05.mp3 channel=2 volume=1", "500 event loaded",
      "700 sound stop channel=2", "700 sound play " + a + "tone1.mp3 channel=3 volume=1", "700 event loaded",
      "1700 sound end channel=3", "1700 event soundChange",
      "1700 sound play " + a + "tone05.mp3 channel=4 volume=1", "1700 event loaded",
      "2200 sound end channel=4", "2200 sound play " + a + "tone1.mp3 channel=5 volume=1",
      "2200 event looping", "2200 event loaded"}},

    {"a comma in first position makes one name, which is not found",
     [](Sequencer& r) {
         // The comma is not taken as a separator here but stays part of the file name. A file that
         // cannot be opened still goes through the end of its channel, so finish follows the
         // error, with no loaded event.
         r.play(",tone05.mp3");
         r.runFor(1000);
     },
     {"0 sound play " + a + ",tone05.mp3 channel=1 volume=1",
      "0 sound error " + a + ",tone05.mp3 No such file or directory",
      "0 log track: Sound file not found: " + a + ",tone05.mp3, ErrorText: No such file or directory",
      "0 event ioError SoundError: No such file or directory", "0 sound end channel=1", "0 event finish"}},

    {"a blank after a comma belongs to the next name",
     [](Sequencer& r) {
         // Names are not trimmed, so the path contains the blank and no such file exists.
         r.play("tone05.mp3, tone1.mp3");
         r.runFor(2000);
     },
     {"0 sound play " + a + "tone05.mp3 channel=1 volume=1", "0 event loaded", "500 sound end channel=1",
      "500 event soundChange", "500 sound play " + a + " tone1.mp3 channel=2 volume=1",
      "500 sound error " + a + " tone1.mp3 No such file or directory",
      "500 log track: Sound file not found: " + a + " tone1.mp3, ErrorText: No such file or directory",
      "500 event ioError SoundError: No such file or directory", "500 sound end channel=2",
      "500 event finish"}},

    {"a missing file in a list: the list moves on",
     [](Sequencer& r) {
         // A failed file ends its channel at once, and that end moves the list on: the good file
         // starts at 0 and not after some wait.
         r.play("missing.mp3,tone05.mp3");
         r.runFor(1000);
     },
     {"0 sound play " + a + "missing.mp3 channel=1 volume=1",
      "0 sound error " + a + "missing.mp3 No such file or directory",
      "0 log track: Sound file not found: " + a + "missing.mp3, ErrorText: No such file or directory",
      "0 event ioError SoundError: No such file or directory", "0 sound end channel=1", "0 event soundChange",
      "0 sound play " + a + "tone05.mp3 channel=2 volume=1", "0 event loaded", "500 sound end channel=2",
      "500 event finish"}},

    {"a list naming one missing file twice reports it twice and finishes",
     [](Sequencer& r) {
         // Entries count by position and not by name, so the same file is tried again on a channel
         // of its own.
         r.play("missing.mp3,missing.mp3");
         r.runFor(1000);
     },
     {"0 sound play " + a + "missing.mp3 channel=1 volume=1",
      "0 sound error " + a + "missing.mp3 No such file or directory",
      "0 log track: Sound file not found: " + a + "missing.mp3, ErrorText: No such file or directory",
      "0 event ioError SoundError: No such file or directory", "0 sound end channel=1", "0 event soundChange",
      "0 sound play " + a + "missing.mp3 channel=2 volume=1",
      "0 sound error " + a + "missing.mp3 No such file or directory",
      "0 log track: Sound file not found: " + a + "missing.mp3, ErrorText: No such file or directory",
      "0 event ioError SoundError: No such file or directory", "0 sound end channel=2", "0 event finish"}},

    {"a looping missing file reports once and stops",
     [](Sequencer& r) {
         // A missing file takes no time, so repeating it would loop forever in one instant. The
         // player sends looping once and then stays silent for the whole 5000 ms.
         r.play("missing.mp3", true);
         r.runFor(5000);
     },
     {"0 sound play " + a + "missing.mp3 channel=1 volume=1",
      "0 sound error " + a + "missing.mp3 No such file or directory",
      "0 log track: Sound file not found: " + a + "missing.mp3, ErrorText: No such file or directory",
      "0 event ioError SoundError: No such file or directory", "0 sound end channel=1", "0 event looping"}},

    {"a looping list of missing files reports each once and stops",
     [](Sequencer& r) {
         // The loop gives up only after a whole round in which nothing could be played, so both
         // names are tried once.
         r.play("missing.mp3,gone.mp3", true);
         r.runFor(5000);
     },
     {"0 sound play " + a + "missing.mp3 channel=1 volume=1",
      "0 sound error " + a + "missing.mp3 No such file or directory",
      "0 log track: Sound file not found: " + a + "missing.mp3, ErrorText: No such file or directory",
      "0 event ioError SoundError: No such file or directory", "0 sound end channel=1", "0 event soundChange",
      "0 sound play " + a + "gone.mp3 channel=2 volume=1",
      "0 sound error " + a + "gone.mp3 No such file or directory",
      "0 log track: Sound file not found: " + a + "gone.mp3, ErrorText: No such file or directory",
      "0 event ioError SoundError: No such file or directory", "0 sound end channel=2", "0 event looping"}},

    {"a looping list with one good file goes on reporting the bad one each round",
     [](Sequencer& r) {
         // One entry that plays is enough to keep the loop going. The run ends at 600, inside the
         // second round, before the missing file would be tried again at 1000.
         r.play("tone05.mp3,missing.mp3", true);
         r.runFor(600);
     },
     {"0 sound play " + a + "tone05.mp3 channel=1 volume=1", "0 event loaded", "500 sound end channel=1",
      "500 event soundChange", "500 sound play " + a + "missing.mp3 channel=2 volume=1",
      "500 sound error " + a + "missing.mp3 No such file or directory",
      "500 log track: Sound file not found: " + a + "missing.mp3, ErrorText: No such file or directory",
      "500 event ioError SoundError: No such file or directory", "500 sound end channel=2",
      "500 sound play " + a + "tone05.mp3 channel=3 volume=1", "500 event looping", "500 event loaded"}},

    // The parents' volumes: a group's level and the mute reach the channel playing at once, over
    // the sequencer's own level, and the next play starts at the group's level.
    {"a group level and the mute apply to what plays and to the next play",
     [](Sequencer& r) {
         r.play("tone1.mp3");
         // The level sent to the channel is the player's own times its group's: 0.5 * 0.4 = 0.2
         // after the next call. This player belongs to the speech group, so the change to the
         // music group produces no line.
         r.player->setVolume(0.5);
         SoundPlayer::setGroupVolume(SoundGroup::speech, 0.4);
         SoundPlayer::setGroupVolume(SoundGroup::music, 0.1);
         // The mute sends 0 without losing the levels, so lifting it brings back 0.2.
         SoundPlayer::setMuted(true);
         SoundPlayer::setMuted(false);
         r.runFor(1000);
         // A new play has its own level at 1 again, so it opens at 1 * 0.4 = 0.4.
         r.play("tone05.mp3");
         // Puts the static level back for the cases that follow, which also shows up as the last
         // line. Nothing settles after the second play, so it has no loaded line.
         SoundPlayer::setGroupVolume(SoundGroup::speech, 1);
     },
     {"0 sound play " + a + "tone1.mp3 channel=1 volume=1", "0 sound volume channel=1 0.5",
      "0 sound volume channel=1 0.2", "0 sound volume channel=1 0", "0 sound volume channel=1 0.2",
      "0 event loaded", "1000 sound end channel=1", "1000 event finish",
      "1000 sound play " + a + "tone05.mp3 channel=2 volume=0.4", "1000 sound volume channel=2 1"}},

    {"a loop restarts at its own level times its group's",
     [](Sequencer& r) {
         SoundPlayer::setGroupVolume(SoundGroup::speech, 0.5);
         r.play("tone05.mp3", true);
         // 0.5 * 0.5 = 0.25. On the restart the channel opens at the group's 0.5 and is then
         // lowered to 0.25. Without a delay the restart comes before the looping event.
         r.player->setVolume(0.5);
         r.runFor(600);
         // Reaches the second channel while it plays, as 0.5 * 1 = 0.5, and restores the shared
         // level.
         SoundPlayer::setGroupVolume(SoundGroup::speech, 1);
     },
     {"0 sound play " + a + "tone05.mp3 channel=1 volume=0.5", "0 sound volume channel=1 0.25",
      "0 event loaded", "500 sound end channel=1", "500 sound play " + a + "tone05.mp3 channel=2 volume=0.5",
      "500 sound volume channel=2 0.25", "500 event looping", "600 sound volume channel=2 0.5"}},
};

class SoundPlayerSequence : public testing::TestWithParam<Case> {};

TEST_P(SoundPlayerSequence, PrintsExpectedLines) {
    Sequencer r;
    GetParam().script(r);
    // The whole list has to match, so an extra, missing or reordered line fails the case.
    EXPECT_EQ(r.t.lines(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundPlayerSequence, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name;
                             // The framework accepts only letters, digits and underscores in a
                             // parameter name, so other characters become underscores. Names must
                             // remain distinct after this change. The cast is needed because
                             // isalnum is undefined for negative char values.
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// Every kind of bad file fails with its own text, ends its channel, and the list moves on.
TEST(SoundPlayerErrors, BadFilesFailAndTheListMovesOn) {
    struct Bad {
        std::string name, text;
    };
    const Bad bad[] = {
        {"empty.mp3", "Empty file"},
        {"text.mp3", "Not an MP3 file"},
        {"truncated.mp3", "Truncated MP3 file (2400 of 8776 bytes)"},
        {"../Audios/tone05.mp3", "No such file or directory"},  // climbs out of the app folder
        {"", "Is a directory"},                                 // a trailing comma names the folder
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        Sequencer r;
        // The good file comes first, so the failure happens in the middle of a run, at 500 ms, and
        // the list ends with finish as after any last entry.
        r.play("tone05.mp3," + b.name);
        r.runFor(1000);
        std::vector<std::string> expected = {
            "0 sound play " + a + "tone05.mp3 channel=1 volume=1",
            "0 event loaded",
            "500 sound end channel=1",
            "500 event soundChange",
            "500 sound play " + a + b.name + " channel=2 volume=1",
            "500 sound error " + a + b.name + " " + b.text,
            "500 log track: Sound file not found: " + a + b.name + ", ErrorText: " + b.text,
            "500 event ioError SoundError: " + b.text,
            "500 sound end channel=2",
            "500 event finish",
        };
        EXPECT_EQ(r.t.lines(), expected);
    }
}

TEST(SoundPlayerLifetime, ADroppedSequencerDoesNothingMore) {
    Sequencer r;
    r.play("tone05.mp3", true, 1);
    r.runFor(600);
    // At 600 ms the restart due at 500 + 1000 = 1500 is still pending. Dropping the last owner
    // must cancel it, so the looping event at 500 stays the final line over the next 3000 ms.
    r.player.reset();
    r.runFor(3000);
    EXPECT_EQ(r.t.lines().back(), "500 event looping");
}

TEST(HeadlessAudioVolume, PrintsShortestFormWithUpToThreeDecimals) {
    const std::pair<double, const char*> cases[] = {
        {1, "1"}, {0.5, "0.5"}, {0.2, "0.2"}, {0, "0"}, {0.125, "0.125"}, {0.33333, "0.333"}, {0.9999, "1"}};
    // Trailing zeros are dropped after rounding to three places: 0.33333 gives 0.333, and 0.9999
    // rounds to 1.000 and prints as 1.
    for (auto [volume, text] : cases) EXPECT_EQ(rt::HeadlessAudio::formatVolume(volume), text) << volume;
}

}  // namespace
