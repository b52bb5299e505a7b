#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/app/Runtime.h"
#include "runtime/audio/Mp3File.h"
#include "runtime/audio/Mp3Stream.h"
#include "runtime/backend/sdl/SdlAudio.h"
#include "runtime/core/Platform.h"
#include "support/AudioPlatform.h"

// The real mixer on SDL's audio drivers (`disk` writes the mix to a file that the test measures)
// and on a PulseAudio daemon of the test's own, whose null sink the test records.
namespace {

const std::string audios = ABCPLAY_FIXTURES "/audio/Assets/Audios/";
// Both tones were made at amplitude 0.5; after MP3 coding they measure 0.475.
constexpr double tone = 0.475;

// One SDL mixer with a runtime to receive its events. The mixer goes first: it posts to the
// runtime's queue.
class Harness {
  public:
    explicit Harness(const std::string& driver, const std::string& file = "",
                     double idleCloseMs = rt::SdlAudio::defaultIdleCloseMs) {
        setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
        if (!file.empty()) setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        audio = std::make_unique<rt::SdlAudio>(idleCloseMs);
        platform.audio_ = audio.get();
        runtime = std::make_unique<rt::Runtime>(platform, 600, 1000);
    }
    ~Harness() {
        audio.reset();
        runtime.reset();
    }

    struct Result {
        std::vector<std::string> errors;
        double endedMs = -1;
        bool loaded = false;
    };
    rt::VoiceId start(const std::string& file, double volume, Result& result) {
        rt::AudioBackend::Callbacks cb;
        cb.loaded = [&result] { result.loaded = true; };
        cb.error = [&result](const std::string& text) { result.errors.push_back(text); };
        cb.ended = [&result, this] { result.endedMs = platform.clock_.nowMs(); };
        return audio->startVoice(file, file, volume, std::move(cb));
    }
    // Pumps the runtime in real time until `done` or the time runs out.
    template <class F>
    bool pumpUntil(F done, double timeoutMs = 5000) {
        double end = platform.clock_.nowMs() + timeoutMs;
        while (!done()) {
            if (platform.clock_.nowMs() > end) return false;
            runtime->pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    AudioPlatform platform{ABCPLAY_FIXTURES "/audio"};
    std::unique_ptr<rt::SdlAudio> audio;
    std::unique_ptr<rt::Runtime> runtime;
};

std::vector<float> readFloats(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

// The amplitude of one frequency in the left channel over [from, to) frames.
double amplitude(const std::vector<float>& stereo, int rate, double hz, std::size_t from, std::size_t to) {
    double s = 0, c = 0;
    for (std::size_t i = from; i < to; ++i) {
        double phase = 2 * M_PI * hz * static_cast<double>(i) / rate;
        s += stereo[2 * i] * std::sin(phase);
        c += stereo[2 * i] * std::cos(phase);
    }
    return 2 * std::hypot(s, c) / static_cast<double>(to - from);
}

struct Span {
    std::size_t first = 0, last = 0;
};
Span audible(const std::vector<float>& stereo) {
    Span span{stereo.size(), 0};
    for (std::size_t i = 0; i < stereo.size() / 2; ++i) {
        if (std::fabs(stereo[2 * i]) > 1e-3f) {
            span.first = std::min(span.first, i);
            span.last = i;
        }
    }
    return span;
}

std::string tempFile(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(getpid()) + ".raw"))
        .string();
}

TEST(SdlAudioDisk, TwoVoicesMixAtTheirVolumesUnderTheGlobalVolume) {
    std::string out = tempFile("abcplay-mix-");
    int rate = 0;
    Harness::Result short05, long1;
    {
        Harness h("disk", out);
        ASSERT_TRUE(h.audio->deviceOpen()) << h.audio->deviceError();
        rate = h.audio->deviceRate();
        h.audio->setGlobalVolume(0.8);
        h.start(audios + "tone05.mp3", 0.5, short05);  // 440 Hz, 0.5 s, amplitude 0.5
        h.start(audios + "tone1.mp3", 0.25, long1);    // 660 Hz, 1 s, amplitude 0.5
        ASSERT_TRUE(h.pumpUntil([&] { return short05.endedMs >= 0 && long1.endedMs >= 0; }));
        EXPECT_TRUE(short05.loaded && long1.loaded);
        EXPECT_TRUE(short05.errors.empty() && long1.errors.empty());
        EXPECT_LT(short05.endedMs, long1.endedMs);
    }
    std::vector<float> mix = readFloats(out);
    std::filesystem::remove(out);
    Span span = audible(mix);
    ASSERT_LT(span.first, span.last);
    auto at = [&](double seconds) { return span.first + static_cast<std::size_t>(seconds * rate); };
    // The device may mix one buffer (1024 frames) between the two starts, so the second voice can
    // begin a buffer after the first.
    EXPECT_NEAR(static_cast<double>(span.last - span.first) / rate, 1.0, 0.01 + 1024.0 / rate);
    // Both voices together, then the long one alone.
    EXPECT_NEAR(amplitude(mix, rate, 440, at(0.1), at(0.4)), tone * 0.5 * 0.8, 0.005);
    EXPECT_NEAR(amplitude(mix, rate, 660, at(0.1), at(0.4)), tone * 0.25 * 0.8, 0.005);
    EXPECT_NEAR(amplitude(mix, rate, 440, at(0.6), at(0.9)), 0, 0.005);
    EXPECT_NEAR(amplitude(mix, rate, 660, at(0.6), at(0.9)), tone * 0.25 * 0.8, 0.005);
    // Mono sources reach both sides alike.
    EXPECT_FLOAT_EQ(mix[2 * at(0.2)], mix[2 * at(0.2) + 1]);
}

// SDL's threads of audio output (one per open device), from the kernel's list of this process's.
int audioThreads() {
    int n = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        n += name.rfind("SDLAudio", 0) == 0;
    }
    return n;
}

// With nothing to play the device closes, and with it SDL's thread that woke the machine for
// every buffer; the next voice opens it again and is heard whole, at the same rate.
TEST(SdlAudioDisk, AnIdleDeviceClosesAndTheNextVoiceOpensIt) {
    std::string out = tempFile("abcplay-idle-");
    int rate = 0;
    Harness::Result first, second;
    double secondStartMs = 0;
    {
        Harness h("disk", out, 300);
        ASSERT_TRUE(h.audio->deviceOpen()) << h.audio->deviceError();
        rate = h.audio->deviceRate();
        h.start(audios + "tone05.mp3", 1, first);
        ASSERT_TRUE(h.pumpUntil([&] { return first.endedMs >= 0; }));
        EXPECT_FALSE(h.audio->deviceAsleep()) << "kept open a while for the next sound";
        EXPECT_EQ(audioThreads(), 1);
        ASSERT_TRUE(h.pumpUntil([&] { return h.audio->deviceAsleep(); }, 2000));
        EXPECT_EQ(audioThreads(), 0);
        EXPECT_TRUE(h.audio->deviceOpen()) << "still a device to play on";

        secondStartMs = h.platform.clock_.nowMs();
        h.start(audios + "tone1.mp3", 1, second);
        ASSERT_TRUE(h.pumpUntil([&] { return second.endedMs >= 0; }));
        EXPECT_FALSE(h.audio->deviceAsleep());
        EXPECT_TRUE(second.errors.empty());
    }
    // The disk driver starts its file afresh at each opening: it holds the second voice alone.
    std::vector<float> mix = readFloats(out);
    std::filesystem::remove(out);
    EXPECT_NEAR(second.endedMs - secondStartMs, 1000, 100);
    Span span = audible(mix);
    ASSERT_LT(span.first, span.last);
    EXPECT_NEAR(static_cast<double>(span.last - span.first) / rate, 1.0, 0.01);
    EXPECT_NEAR(amplitude(mix, rate, 660, span.first + rate / 10, span.last - rate / 10), tone, 0.01);
}

TEST(SdlAudioDisk, GlobalVolumeZeroSilencesWithoutStopping) {
    std::string out = tempFile("abcplay-mute-");
    int rate = 0;
    Harness::Result voice;
    double startedMs = 0, unmutedMs = 0;
    {
        Harness h("disk", out);
        ASSERT_TRUE(h.audio->deviceOpen()) << h.audio->deviceError();
        rate = h.audio->deviceRate();
        h.audio->setGlobalVolume(0);
        startedMs = h.platform.clock_.nowMs();
        h.start(audios + "tone1.mp3", 1, voice);
        h.pumpUntil([&] { return h.platform.clock_.nowMs() - startedMs > 500; });
        EXPECT_LT(voice.endedMs, 0) << "muted voices keep playing";
        unmutedMs = h.platform.clock_.nowMs();
        h.audio->setGlobalVolume(1);
        ASSERT_TRUE(h.pumpUntil([&] { return voice.endedMs >= 0; }));
    }
    std::vector<float> mix = readFloats(out);
    std::filesystem::remove(out);
    // The voice ran its full second; only what followed the unmute was heard.
    EXPECT_NEAR(voice.endedMs - startedMs, 1000, 150);
    Span span = audible(mix);
    ASSERT_LT(span.first, span.last);
    double heard = static_cast<double>(span.last - span.first) / rate * 1000;
    EXPECT_NEAR(heard, voice.endedMs - unmutedMs, 120);
    EXPECT_LT(heard, 700);
    EXPECT_NEAR(amplitude(mix, rate, 660, span.first + rate / 20, span.last - rate / 20), tone, 0.01);
}

// Bad files fail with the same texts as on the virtual mixer, end right after, and leave the
// mixer working for the voices that follow.
TEST(SdlAudioFiles, BadFilesFailThenEndAndTheMixerGoesOn) {
    std::string large = tempFile("abcplay-large-");
    { std::ofstream f(large); }
    std::filesystem::resize_file(large, rt::Mp3File::maxBytes + 1);
    const std::pair<std::string, std::string> bad[] = {
        {audios + "missing.mp3", "No such file or directory"},
        {"", "No such file or directory"},
        {audios + "empty.mp3", "Empty file"},
        {audios + "text.mp3", "Not an MP3 file"},
        {audios + "truncated.mp3", "Truncated MP3 file (2400 of 8776 bytes)"},
        {audios, "Is a directory"},
        {large, "File too large (" + std::to_string(rt::Mp3File::maxBytes + 1) + " bytes)"},
    };
    Harness h("dummy");
    ASSERT_TRUE(h.audio->deviceOpen()) << h.audio->deviceError();
    for (const auto& [file, text] : bad) {
        SCOPED_TRACE(file);
        Harness::Result r;
        h.start(file, 1, r);
        ASSERT_TRUE(h.pumpUntil([&] { return r.endedMs >= 0; }));
        EXPECT_EQ(r.errors, std::vector<std::string>{text});
        EXPECT_EQ(rt::Mp3File::probe(file).error, text) << "the virtual mixer agrees";
    }
    Harness::Result good;
    h.start(audios + "tone05.mp3", 1, good);
    ASSERT_TRUE(h.pumpUntil([&] { return good.endedMs >= 0; }));
    EXPECT_TRUE(good.errors.empty());
    EXPECT_EQ(h.audio->liveVoices(), 0u);
    std::filesystem::remove(large);
}

TEST(SdlAudioFiles, StoppedVoiceSendsNoEventAndIsFreed) {
    Harness h("dummy");
    Harness::Result r;
    rt::VoiceId id = h.start(audios + "tone1.mp3", 1, r);
    ASSERT_TRUE(h.pumpUntil([&] { return h.audio->bufferedSamples(id) > 0; }));
    h.audio->stopVoice(id);
    ASSERT_TRUE(h.pumpUntil([&] { return h.audio->liveVoices() == 0; }));
    h.pumpUntil([] { return false; }, 1300);
    EXPECT_LT(r.endedMs, 0);
    EXPECT_TRUE(r.errors.empty());
}

// No output device (no sound card, a busy or missing device): every voice still checks its file,
// reports a bad one as on a device, and a good one lasts its real length, in silence.
TEST(SdlAudioNoDevice, VoicesKeepTheirLengthAndBadFilesTheirOwnErrors) {
    struct Case {
        const char* what;
        const char* driver;
        const char* device;  // AUDIODEV, or nullptr
        const char* server;  // PULSE_SERVER, or nullptr
    };
    const Case cases[] = {
        {"no such driver", "abcplay-no-such-driver", nullptr, nullptr},
        {"ALSA without that device", "alsa", "abcplay-no-such-device", nullptr},
        {"no sound server", "pulseaudio", nullptr, "unix:/nonexistent/abcplay-pulse"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.device) setenv("AUDIODEV", c.device, 1);
        if (c.server) setenv("PULSE_SERVER", c.server, 1);
        Harness h(c.driver);
        unsetenv("AUDIODEV");
        unsetenv("PULSE_SERVER");
        ASSERT_FALSE(h.audio->deviceOpen());

        Harness::Result good, missing;
        const double start = h.platform.clock_.nowMs();
        h.start(audios + "tone05.mp3", 1, good);
        h.start(audios + "missing.mp3", 1, missing);
        ASSERT_TRUE(h.pumpUntil([&] { return good.endedMs >= 0 && missing.endedMs >= 0; }));
        EXPECT_TRUE(good.errors.empty()) << good.errors.front();
        EXPECT_TRUE(good.loaded);
        const double length = rt::Mp3File::probe(audios + "tone05.mp3").durationMs;
        EXPECT_GE(good.endedMs - start, length);
        EXPECT_LT(good.endedMs - start, length + 250);
        EXPECT_EQ(missing.errors, std::vector<std::string>{"No such file or directory"});

        // A stopped voice ends without an event.
        Harness::Result stopped;
        rt::VoiceId id = h.start(audios + "tone05.mp3", 1, stopped);
        h.pumpUntil([] { return false; }, 50);
        h.audio->stopVoice(id);
        h.pumpUntil([] { return false; }, length + 100);
        EXPECT_LT(stopped.endedMs, 0);
    }
}

// A PulseAudio daemon of our own (no system-wide configuration) with one null sink in float at
// 48 kHz, so that what the app's stream plays reaches the sink's monitor sample for sample.
class PulseServer {
  public:
    PulseServer() {
        char dir[] = "/tmp/abcplay-pulse-XXXXXX";
        if (!mkdtemp(dir)) return;
        dir_ = dir;
        daemon_ = spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                         "-L", "module-null-sink sink_name=abcplay format=float32le rate=48000 channels=2",
                         "-L", "module-native-protocol-unix socket=" + dir_ + "/native auth-anonymous=1"},
                        dir_ + "/daemon.log");
        for (int i = 0; i < 100 && daemon_ > 0 && !std::filesystem::exists(dir_ + "/native"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        up_ = daemon_ > 0 && std::filesystem::exists(dir_ + "/native");
        if (up_) setenv("PULSE_SERVER", server().c_str(), 1);
    }
    ~PulseServer() {
        unsetenv("PULSE_SERVER");
        stop(recorder_, SIGINT);
        stop(daemon_, SIGTERM);
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    bool up() const { return up_; }
    std::string server() const { return "unix:" + dir_ + "/native"; }
    std::string log() const {
        std::ifstream in(dir_ + "/daemon.log");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // What the sink plays from now on, until stopRecording.
    void startRecording() {
        recorder_ = spawn({"parec", "--device=abcplay.monitor", "--format=float32le", "--rate=48000",
                           "--channels=2", "--raw", "--latency-msec=20"},
                          dir_ + "/monitor.raw");
        // The recorder connects; what it misses of the start here is silence.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::vector<float> stopRecording() {
        stop(recorder_, SIGINT);
        return readFloats(dir_ + "/monitor.raw");
    }
    // The server goes away, as when it is restarted.
    void kill() {
        stop(recorder_, SIGINT);
        stop(daemon_, SIGKILL);
    }

  private:
    static pid_t spawn(const std::vector<std::string>& args, const std::string& out) {
        pid_t pid = fork();
        if (pid != 0) return pid;
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) dup2(fd, 1), dup2(fd, 2);
        const std::string dir = std::filesystem::path(out).parent_path();
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        setenv("HOME", dir.c_str(), 1);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    static void stop(pid_t& pid, int signal) {
        if (pid <= 0) return;
        ::kill(pid, signal);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }

    std::string dir_;
    pid_t daemon_ = 0, recorder_ = 0;
    bool up_ = false;
};

// When a tone of `hz` sounds in the left channel at `level` or more: the first and last
// millisecond, from a Hann-windowed 20 ms detector moved a millisecond at a time (at the edge of a
// tone it reads half the tone, so `level` at half the tone's amplitude finds the edge).
struct Heard {
    double firstMs = -1, lastMs = -1;
    double lengthMs() const { return lastMs - firstMs; }
};
Heard heard(const std::vector<float>& stereo, int rate, double hz, double level) {
    const std::size_t frames = stereo.size() / 2, window = static_cast<std::size_t>(rate / 50),
                      step = static_cast<std::size_t>(rate / 1000);
    Heard h;
    for (std::size_t at = 0; at + window <= frames; at += step) {
        double s = 0, c = 0, weights = 0;
        for (std::size_t i = 0; i < window; ++i) {
            const double w =
                0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(window));
            const double phase = 2 * M_PI * hz * static_cast<double>(at + i) / rate;
            s += w * stereo[2 * (at + i)] * std::sin(phase);
            c += w * stereo[2 * (at + i)] * std::cos(phase);
            weights += w;
        }
        if (2 * std::hypot(s, c) / weights < level) continue;
        const double ms = 1000.0 * static_cast<double>(at + window / 2) / rate;
        if (h.firstMs < 0) h.firstMs = ms;
        h.lastMs = ms;
    }
    return h;
}

// The harness on the test's own sound server, its stream already pulling: a server starts a new
// stream only when it next renders (a null sink up to 2 s later), which a silent voice waits out.
#define PULSE_HARNESS(server, h, ...)                                                            \
    PulseServer server;                                                                          \
    if (!server.up()) GTEST_SKIP() << "no PulseAudio daemon could start here: " << server.log(); \
    Harness h("pulseaudio", "", ##__VA_ARGS__);                                                  \
    ASSERT_STREQ(h.audio->outputName(), "pulseaudio");                                           \
    {                                                                                            \
        Harness::Result warm;                                                                    \
        h.start(audios + "tone05.mp3", 0, warm);                                                 \
        ASSERT_TRUE(h.pumpUntil([&] { return warm.endedMs >= 0; }, 5000));                       \
    }

// Music queued far ahead on the server's stream (a large buffer, few wake-ups), and a tap's
// sound started over it: mixed into what the server holds, it is heard within one small buffer of
// its start, whole, and the music plays on unbroken. Each end is reported when it is heard.
TEST(SdlAudioPulse, ANewVoiceIsHeardAtOnceOverTheQueuedMusic) {
    PULSE_HARNESS(server, h);
    const int rate = h.audio->deviceRate();
    server.startRecording();
    Harness::Result music, tap;
    h.start(audios + "tone1.mp3", 0.5, music);  // 660 Hz, 1 s
    h.pumpUntil([] { return false; }, 400);
    const double tapMs = h.platform.clock_.nowMs();
    h.start(audios + "tone05.mp3", 1, tap);  // 440 Hz, 0.5 s
    ASSERT_TRUE(h.pumpUntil([&] { return music.endedMs >= 0 && tap.endedMs >= 0; }));
    const std::vector<float> played = server.stopRecording();
    EXPECT_TRUE(music.errors.empty() && tap.errors.empty());

    const Heard m = heard(played, rate, 660, tone * 0.5 / 2), t = heard(played, rate, 440, tone / 2);
    ASSERT_GE(m.firstMs, 0);
    ASSERT_GE(t.firstMs, 0);
    EXPECT_NEAR(m.lengthMs(), 1000, 10)
        << "the music neither cut nor doubled where the queue was mixed again";
    EXPECT_NEAR(t.lengthMs(), 500, 10);
    // Its end heard 500 ms after it was heard first: a tap queued behind the music's 341 ms would
    // end that much later.
    EXPECT_GE(tap.endedMs - tapMs, 500);
    EXPECT_LT(tap.endedMs - tapMs, 500 + 21 + 30);
    EXPECT_NEAR(t.lastMs - m.lastMs, tap.endedMs - music.endedMs, 15) << "ends are reported when heard";
}

// A stop, or a volume of 0 (the menu music toggled off), is heard at once, not after the queue;
// a voice started on another's end follows it without a gap or an overlap.
TEST(SdlAudioPulse, StopsAndVolumesAreHeardAtOnceAndChainedVoicesFollowOn) {
    PULSE_HARNESS(server, h);
    const int rate = h.audio->deviceRate();
    const std::pair<const char*, std::function<void(rt::VoiceId)>> changes[] = {
        {"stopped", [&](rt::VoiceId id) { h.audio->stopVoice(id); }},
        {"volume 0", [&](rt::VoiceId id) { h.audio->setVoiceVolume(id, 0); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        server.startRecording();
        Harness::Result music;
        const double startMs = h.platform.clock_.nowMs();
        const rt::VoiceId id = h.start(audios + "tone1.mp3", 1, music);
        h.pumpUntil([] { return false; }, 300);
        const double changedMs = h.platform.clock_.nowMs();
        change(id);
        h.pumpUntil([] { return false; }, 900);
        const Heard m = heard(server.stopRecording(), rate, 660, tone / 2);
        ASSERT_GE(m.firstMs, 0);
        EXPECT_NEAR(m.lengthMs(), changedMs - startMs, 25);
    }

    server.startRecording();
    Harness::Result first, second;
    rt::AudioBackend::Callbacks cb;
    cb.ended = [&] {
        first.endedMs = h.platform.clock_.nowMs();
        h.start(audios + "tone1.mp3", 1, second);
    };
    h.audio->startVoice(audios + "tone05.mp3", "tone05.mp3", 1, std::move(cb));
    ASSERT_TRUE(h.pumpUntil([&] { return second.endedMs >= 0; }));
    const std::vector<float> played = server.stopRecording();
    const Heard a = heard(played, rate, 440, tone / 2), b = heard(played, rate, 660, tone / 2);
    ASSERT_GE(a.firstMs, 0);
    ASSERT_GE(b.firstMs, 0);
    EXPECT_NEAR(a.lengthMs(), 500, 10);
    EXPECT_NEAR(b.lengthMs(), 1000, 10);
    EXPECT_GE(b.firstMs - a.lastMs, 0) << "no overlap";
    EXPECT_LT(b.firstMs - a.lastMs, 21 + 15) << "no gap";
}

// With nothing to play the stream is corked (nothing wakes); the next voice uncorks it and is
// heard at once, where a new stream would wait for the server's next render.
TEST(SdlAudioPulse, AnIdleStreamSleepsAndTheNextVoiceIsHeardAtOnce) {
    PULSE_HARNESS(server, h, 300);
    const int rate = h.audio->deviceRate();
    ASSERT_TRUE(h.pumpUntil([&] { return h.audio->deviceAsleep(); }, 2000));
    server.startRecording();
    Harness::Result voice;
    const double startMs = h.platform.clock_.nowMs();
    h.start(audios + "tone05.mp3", 1, voice);
    ASSERT_TRUE(h.pumpUntil([&] { return voice.endedMs >= 0; }));
    EXPECT_FALSE(h.audio->deviceAsleep());
    EXPECT_GE(voice.endedMs - startMs, 500);
    EXPECT_LT(voice.endedMs - startMs, 500 + 21 + 30);
    EXPECT_NEAR(heard(server.stopRecording(), rate, 440, tone / 2).lengthMs(), 500, 10);
}

// The server going away in the middle of a sound: that sound and the next still end after their
// own length (in silence), instead of waiting for ever on a stream that plays no more.
TEST(SdlAudioPulse, WhenTheServerGoesAwaySoundsStillEnd) {
    PULSE_HARNESS(server, h);
    Harness::Result playing, next;
    const double startMs = h.platform.clock_.nowMs();
    h.start(audios + "tone1.mp3", 1, playing);
    h.pumpUntil([] { return false; }, 200);
    server.kill();
    ASSERT_TRUE(h.pumpUntil([&] { return playing.endedMs >= 0; }, 3000));
    EXPECT_FALSE(h.audio->deviceOpen());
    EXPECT_LT(playing.endedMs - startMs, 1000 + 500);
    const double nextMs = h.platform.clock_.nowMs();
    h.start(audios + "tone05.mp3", 1, next);
    ASSERT_TRUE(h.pumpUntil([&] { return next.endedMs >= 0; }, 3000));
    EXPECT_TRUE(next.errors.empty());
    EXPECT_GE(next.endedMs - nextMs, 500);
}

// The streaming decoder and the whole-file scan agree on every fixture's length, to the sample.
TEST(Mp3StreamLength, StreamedLengthMatchesTheScan) {
    for (const char* name : {"tone05.mp3", "tone1.mp3"}) {
        SCOPED_TRACE(name);
        rt::Mp3Stream stream(audios + name, 22050);  // the fixtures' own rate: no resampling
        rt::AudioRing ring(1 << 20);
        rt::Mp3Stream::Status status;
        while ((status = stream.fill(ring)) == rt::Mp3Stream::Status::more) {
        }
        ASSERT_EQ(status, rt::Mp3Stream::Status::done) << stream.error();
        EXPECT_TRUE(stream.loaded());
        double streamedMs = static_cast<double>(stream.decodedFrames()) * 1000 / 22050;
        EXPECT_DOUBLE_EQ(streamedMs, rt::Mp3File::probe(audios + name).durationMs);
        EXPECT_EQ(ring.readable(), 2 * stream.decodedFrames());
    }
}

}  // namespace
