// Sound costs: how soon a play has samples to mix (it must not grow with the file's length), the
// decoder's CPU per minute of audio, and the audio callback's cost for 16 voices.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/app/Runtime.h"
#include "runtime/audio/Mixer.h"
#include "runtime/audio/Mp3Stream.h"
#include "runtime/backend/sdl/SdlAudio.h"
#include "runtime/core/Platform.h"
#include "support/AudioPlatform.h"

namespace {

using Clock = std::chrono::steady_clock;

// Long files are made here rather than kept in the repository.
std::string toneFile(int seconds) {
    std::string path = "/tmp/abcplay-bench-" + std::to_string(seconds) + "s.mp3";
    if (!std::filesystem::exists(path)) {
        std::string cmd = "sox -q -n -r 44100 -c 2 -C 128 '" + path + "' synth " + std::to_string(seconds) +
                          " sine 440 sine 660 vol 0.5 2>/dev/null";
        if (std::system(cmd.c_str()) != 0) return "";
    }
    return path;
}

// From the play call to the first decoded samples in the voice's buffer, through the decoder
// thread, on the real mixer (SDL's dummy driver unless one is set).
void BM_StartLatency(benchmark::State& state) {
    std::string file = toneFile(static_cast<int>(state.range(0)));
    if (file.empty()) {
        state.SkipWithError("sox could not make the file");
        return;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    AudioPlatform platform;
    auto audio = std::make_unique<rt::SdlAudio>();
    platform.audio_ = audio.get();
    auto runtime = std::make_unique<rt::Runtime>(platform, 600, 1000);
    if (!audio->deviceOpen()) {
        state.SkipWithError(audio->deviceError().c_str());
        return;
    }
    for (auto _ : state) {
        auto start = Clock::now();
        rt::VoiceId id = audio->startVoice(file, file, 1, {});
        // Polling gently: a tight loop on the mixer's lock would starve the decoder of it.
        while (audio->bufferedSamples(id) == 0) std::this_thread::sleep_for(std::chrono::microseconds(5));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        audio->stopVoice(id);
        // Each start from a quiet mixer; a stopped voice goes within a device buffer or two.
        while (audio->liveVoices() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        runtime->pump();
    }
    audio.reset();
    runtime.reset();
}
// A tenth of a second of starts is some hundred of them, each after a quiet wait of a buffer or two.
BENCHMARK(BM_StartLatency)->Arg(3)->Arg(180)->UseManualTime()->MinTime(0.1)->Unit(benchmark::kMicrosecond);

// From a tap's play call to its first sample heard, over music playing alone, on the sound
// server's stream (a PulseAudio server must answer at PULSE_SERVER; bench/wakeups.sh runs this on
// a daemon of its own): the decoder's first samples, the queue mixed again and written over what
// the server holds, and its lead past the frame then heard, by the server's report. Counters: the
// median, the 90th percentile and the worst, in ms.
void BM_TapToHeardOnSoundServer(benchmark::State& state) {
    if (!std::getenv("PULSE_SERVER")) {
        state.SkipWithError("no PULSE_SERVER (bench/wakeups.sh sets one)");
        return;
    }
    const std::string music = toneFile(180), tap = toneFile(1);
    if (music.empty() || tap.empty()) {
        state.SkipWithError("sox could not make the files");
        return;
    }
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    AudioPlatform platform;
    auto audio = std::make_unique<rt::SdlAudio>();
    platform.audio_ = audio.get();
    auto runtime = std::make_unique<rt::Runtime>(platform, 600, 1000);
    if (std::string(audio->outputName()) != "pulseaudio") {
        state.SkipWithError("the sound server did not answer");
        return;
    }
    audio->startVoice(music, music, 0.5, {});
    // The server starts a new stream when it next renders; then the music alone fills the queue.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = Clock::now();
        const rt::VoiceId id = audio->startVoice(tap, tap, 1, {});
        rt::SdlAudio::Refresh heard;
        while ((heard = audio->lastRefresh()).at < start)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        const double seconds = std::chrono::duration<double>(heard.at - start).count() + heard.leadMs / 1000;
        state.SetIterationTime(seconds);
        ms.push_back(seconds * 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        audio->stopVoice(id);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        runtime->pump();
    }
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) {
        return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))];
    };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p90_ms"] = at(0.9);
    state.counters["max_ms"] = ms.back();
    audio.reset();
    runtime.reset();
}
BENCHMARK(BM_TapToHeardOnSoundServer)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// Decoding and resampling a three-minute stereo file to the device rate.
void BM_DecodeThreeMinutes(benchmark::State& state) {
    std::string file = toneFile(180);
    if (file.empty()) {
        state.SkipWithError("sox could not make the file");
        return;
    }
    rt::AudioRing ring(16384);
    double frames = 0;
    for (auto _ : state) {
        rt::Mp3Stream stream(file, 48000);
        for (;;) {
            auto status = stream.fill(ring);
            std::size_t n = ring.readable();
            frames += static_cast<double>(n) / rt::Mixer::channels;
            ring.commitRead(n);
            if (status != rt::Mp3Stream::Status::more) break;
        }
    }
    double audioMinutes = frames / 48000 / 60;
    state.counters["audio_min"] = benchmark::Counter(audioMinutes);
    // CPU seconds per minute of audio.
    state.counters["cpu_s_per_audio_min"] =
        benchmark::Counter(audioMinutes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodeThreeMinutes)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// One device buffer of 1024 frames with 16 voices playing, as the audio callback does it.
void BM_Mix16Voices(benchmark::State& state) {
    constexpr std::size_t frames = 1024;
    rt::Mixer mixer;
    std::vector<std::unique_ptr<rt::Mixer::Voice>> voices;
    for (int i = 0; i < 16; ++i) {
        voices.push_back(std::make_unique<rt::Mixer::Voice>(16384));
        voices.back()->volume.store(0.5f + 0.01f * static_cast<float>(i));
        mixer.add(voices.back().get());
    }
    std::vector<float> out(frames * rt::Mixer::channels);
    auto start = Clock::now();
    for (auto _ : state) {
        // Keep every ring full without copying: what the samples are does not change the cost.
        for (auto& v : voices) v->ring.commitWrite(v->ring.writable());
        mixer.mix(out.data(), frames);
        benchmark::DoNotOptimize(out.data());
    }
    double bufferSeconds = static_cast<double>(frames) / 48000;
    // Percent of one core that the callback takes while playing in real time.
    double perBuffer =
        std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations());
    state.counters["percent_of_realtime"] = 100 * perBuffer / bufferSeconds;
    for (auto& v : voices) v->stopRequested.store(true);
    mixer.mix(out.data(), frames);
}
BENCHMARK(BM_Mix16Voices)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
