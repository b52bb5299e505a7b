#pragma once

#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/audio/Mixer.h"
#include "runtime/backend/sdl/AudioOutput.h"

namespace rt {

// One playback stream on a PulseAudio server, kept for the whole run. Its buffer is large
// (`queueMs`), so the server asks for more only a few times a second; what a new voice, a stop or
// a volume change changes is heard at once all the same, because refresh() mixes the queue again
// from just after the frame being heard and writes it over what the server holds (the server
// rewinds). Asleep, the stream is corked: nothing is asked for, and it starts again where it was
// (a new stream would start only when the server next renders, up to seconds later).
class PulseOutput : public AudioOutput {
  public:
    static constexpr double queueMs = 512;
    // How far past the frame being heard a refresh begins: time for the server to take the write.
    static constexpr double leadMs = 10;
    // How old the server's last report may be for poll() to reckon from it.
    static constexpr double reportAgeMs = 1500;

    // Null, with `error`, when no server answers. The mixer is asked to keep its history.
    static std::unique_ptr<PulseOutput> open(Mixer& mixer, int rate, std::string& error);
    ~PulseOutput() override;
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    int rate() const override { return rate_; }
    void sleep() override;
    bool wake(std::string& error) override;
    bool failed(std::string& error) const override;
    void refresh() override;
    std::size_t refreshFrames() override;
    double poll() override;

    // When the last refresh wrote, and how far past the frame then heard its first frame lies, in
    // milliseconds (-1 before any): a voice started just before is heard that long after. For
    // benchmarks.
    struct Refresh {
        std::chrono::steady_clock::time_point at;
        double leadMs = -1;
    };
    Refresh lastRefresh() const;

  private:
    PulseOutput(Mixer& mixer, int rate);
    bool connect(std::string& error);
    // With the main loop locked: the frame being heard, from the server's last report.
    bool playedFrame(std::int64_t& frame);
    // With the main loop locked: a fresh report from the server.
    bool updateTiming();
    void waitFor(pa_operation* op);
    static void onWrite(pa_stream* stream, std::size_t bytes, void* self);
    // With the main loop locked: mixes `bytes` and writes them from `offset` as `seek` says.
    void write(std::size_t bytes, std::int64_t offset, pa_seek_mode_t seek);
    static void onState(void* self);

    Mixer& mixer_;
    int rate_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    bool corked_ = false;
    unsigned writes_ = 0;
    std::vector<float> mixed_;  // the mix of one write, before it becomes 16-bit samples
    std::atomic<std::chrono::steady_clock::rep> lastAt_{0};
    std::atomic<double> lastLeadMs_{-1};
};

}  // namespace rt
