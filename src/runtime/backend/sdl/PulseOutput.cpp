#include "runtime/backend/sdl/PulseOutput.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {
// 16-bit samples, as sinks play them as a rule: half the data of floats for the server to take.
constexpr std::size_t frameBytes = sizeof(std::int16_t) * Mixer::channels;
// The server lends at most a block of 64 KB a time.
constexpr std::size_t maxLentFrames = 65536 / frameBytes;
}  // namespace

PulseOutput::PulseOutput(Mixer& mixer, int rate)
    : mixer_(mixer), rate_(rate), mixed_(maxLentFrames * Mixer::channels) {}

std::unique_ptr<PulseOutput> PulseOutput::open(Mixer& mixer, int rate, std::string& error) {
    std::unique_ptr<PulseOutput> out(new PulseOutput(mixer, rate));
    if (!out->connect(error)) return nullptr;
    return out;
}

void PulseOutput::onState(void* self) {
    pa_threaded_mainloop_signal(static_cast<PulseOutput*>(self)->loop_, 0);
}

bool PulseOutput::connect(std::string& error) {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) {
        error = "no PulseAudio main loop";
        return false;
    }
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "ABC Play");
    if (!context_) {
        error = "no PulseAudio context";
        return false;
    }
    pa_context_set_state_callback(
        context_, [](pa_context*, void* self) { onState(self); }, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        error = pa_strerror(pa_context_errno(context_));
        return false;
    }
    pa_threaded_mainloop_lock(loop_);
    if (pa_threaded_mainloop_start(loop_) < 0) {
        pa_threaded_mainloop_unlock(loop_);
        error = "the PulseAudio main loop did not start";
        return false;
    }
    pa_context_state_t state;
    while ((state = pa_context_get_state(context_)) != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(state))
        pa_threaded_mainloop_wait(loop_);
    if (state != PA_CONTEXT_READY) {
        error = pa_strerror(pa_context_errno(context_));
        pa_threaded_mainloop_unlock(loop_);
        return false;
    }
    const pa_sample_spec spec{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(rate_), Mixer::channels};
    stream_ = pa_stream_new(context_, "ABC Play", &spec, nullptr);
    if (!stream_) {
        error = pa_strerror(pa_context_errno(context_));
        pa_threaded_mainloop_unlock(loop_);
        return false;
    }
    pa_stream_set_state_callback(
        stream_, [](pa_stream*, void* self) { onState(self); }, this);
    pa_stream_set_write_callback(stream_, &PulseOutput::onWrite, this);
    const auto queue = static_cast<std::uint32_t>(std::lround(queueMs * rate_ / 1000)) * frameBytes;
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = queue;
    attr.minreq = queue / 2;  // the server asks for half the queue at a time
    attr.prebuf = 0;          // plays as soon as there is something; no pause after a gap
    attr.fragsize = static_cast<std::uint32_t>(-1);
    // Not PA_STREAM_AUTO_TIMING_UPDATE: it asks again some five times after every write.
    const auto flags = PA_STREAM_ADJUST_LATENCY;
    if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0) {
        error = pa_strerror(pa_context_errno(context_));
        pa_threaded_mainloop_unlock(loop_);
        return false;
    }
    pa_stream_state_t streamState;
    while ((streamState = pa_stream_get_state(stream_)) != PA_STREAM_READY && PA_STREAM_IS_GOOD(streamState))
        pa_threaded_mainloop_wait(loop_);
    if (streamState != PA_STREAM_READY) error = pa_strerror(pa_context_errno(context_));
    pa_threaded_mainloop_unlock(loop_);
    return streamState == PA_STREAM_READY;
}

PulseOutput::~PulseOutput() {
    if (loop_) pa_threaded_mainloop_stop(loop_);
    if (stream_) {
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }
    if (context_) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    if (loop_) pa_threaded_mainloop_free(loop_);
}

void PulseOutput::onWrite(pa_stream* stream, std::size_t bytes, void* self) {
    auto* out = static_cast<PulseOutput*>(self);
    std::int64_t played = 0;
    if (out->playedFrame(played)) out->mixer_.setPlayed(played);
    out->write(bytes - bytes % frameBytes, 0, PA_SEEK_RELATIVE);
    // A fresh report now and then for the writes to reckon from (a refresh asks for its own).
    if (++out->writes_ % 4 == 0) {
        if (pa_operation* op = pa_stream_update_timing_info(stream, nullptr, nullptr)) pa_operation_unref(op);
    }
}

void PulseOutput::write(std::size_t bytes, std::int64_t offset, pa_seek_mode_t seek) {
    while (bytes > 0) {
        void* data = nullptr;
        std::size_t lent = bytes;
        if (pa_stream_begin_write(stream_, &data, &lent) < 0 || !data) return;
        lent = std::min(lent - lent % frameBytes, bytes);
        if (lent == 0) {
            pa_stream_cancel_write(stream_);
            return;
        }
        lent = std::min(lent, maxLentFrames * frameBytes);
        const std::size_t frames = lent / frameBytes;
        mixer_.mix(mixed_.data(), frames);
        auto* samples = static_cast<std::int16_t*>(data);
        for (std::size_t i = 0; i < frames * Mixer::channels; ++i)
            samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(mixed_[i], -1.0f, 1.0f) * 32767));
        pa_stream_write(stream_, data, lent, nullptr, offset, seek);
        bytes -= lent;
        offset = 0;
        seek = PA_SEEK_RELATIVE;
    }
}

bool PulseOutput::playedFrame(std::int64_t& frame) {
    // From the read index and what the sink holds, not pa_stream_get_time: that one never goes
    // back, and a rewind (ours, or the server's on cork) takes the read index back.
    const pa_timing_info* info = pa_stream_get_timing_info(stream_);
    if (!info) return false;
    const auto perSecond = static_cast<double>(rate_) / PA_USEC_PER_SEC;
    double heard = static_cast<double>(info->read_index / static_cast<std::int64_t>(frameBytes)) -
                   static_cast<double>(info->sink_usec) * perSecond;
    // Played on since the server reported it (less the way back, never more than has passed).
    if (info->playing && !corked_) {
        const double since = static_cast<double>(pa_timeval_age(&info->timestamp));
        heard += std::max(0.0, since - static_cast<double>(info->transport_usec)) * perSecond;
    }
    frame = std::max<std::int64_t>(0, static_cast<std::int64_t>(heard));
    return true;
}

bool PulseOutput::updateTiming() {
    pa_operation* op = pa_stream_update_timing_info(
        stream_, [](pa_stream*, int, void* self) { onState(self); }, this);
    if (!op) return false;
    waitFor(op);
    return true;
}

void PulseOutput::waitFor(pa_operation* op) {
    if (!op) return;
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_threaded_mainloop_wait(loop_);
    pa_operation_unref(op);
}

void PulseOutput::sleep() {
    pa_threaded_mainloop_lock(loop_);
    if (!corked_) pa_operation_unref(pa_stream_cork(stream_, 1, nullptr, nullptr));
    corked_ = true;
    pa_threaded_mainloop_unlock(loop_);
}

bool PulseOutput::wake(std::string& error) {
    if (failed(error)) return false;
    pa_threaded_mainloop_lock(loop_);
    if (corked_) pa_operation_unref(pa_stream_cork(stream_, 0, nullptr, nullptr));
    corked_ = false;
    pa_threaded_mainloop_unlock(loop_);
    return true;
}

bool PulseOutput::failed(std::string& error) const {
    pa_threaded_mainloop_lock(loop_);
    const bool good =
        PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) && PA_STREAM_IS_GOOD(pa_stream_get_state(stream_));
    if (!good) error = std::string("the sound server went away: ") + pa_strerror(pa_context_errno(context_));
    pa_threaded_mainloop_unlock(loop_);
    return !good;
}

std::size_t PulseOutput::refreshFrames() {
    // What is queued past the frame being heard, and a little for what the server takes meanwhile.
    pa_threaded_mainloop_lock(loop_);
    std::int64_t played = 0;
    if (!playedFrame(played)) played = mixer_.played();
    const std::int64_t queued = mixer_.mixedFrames() - std::min(played, mixer_.mixedFrames());
    pa_threaded_mainloop_unlock(loop_);
    return static_cast<std::size_t>(queued + std::lround(2 * leadMs * rate_ / 1000));
}

void PulseOutput::refresh() {
    pa_threaded_mainloop_lock(loop_);
    std::int64_t played = 0;
    if (!updateTiming() || !playedFrame(played)) {
        pa_threaded_mainloop_unlock(loop_);
        return;
    }
    mixer_.setPlayed(played);
    const std::int64_t lead = std::lround(leadMs * rate_ / 1000);
    const std::int64_t end = mixer_.mixedFrames();
    const std::int64_t from = mixer_.rewind(played + lead);
    write(static_cast<std::size_t>(end - from) * frameBytes, from * static_cast<std::int64_t>(frameBytes),
          PA_SEEK_ABSOLUTE);
    lastLeadMs_ = 1000.0 * static_cast<double>(from - played) / rate_;
    lastAt_ = std::chrono::steady_clock::now().time_since_epoch().count();
    pa_threaded_mainloop_unlock(loop_);
}

PulseOutput::Refresh PulseOutput::lastRefresh() const {
    using Clock = std::chrono::steady_clock;
    return {Clock::time_point(Clock::duration(lastAt_.load())), lastLeadMs_.load()};
}

double PulseOutput::poll() {
    pa_threaded_mainloop_lock(loop_);
    std::int64_t played = 0;
    double ms = -1;
    // A recent report (the writes ask for one every second or so) is read on by its age: a fresh
    // one costs a round trip, two wake-ups of the stream's thread and one of the caller's, and a
    // sound's end is waited for this way several times.
    const pa_timing_info* info = pa_stream_get_timing_info(stream_);
    const bool recent = info && !corked_ && pa_timeval_age(&info->timestamp) < pa_usec_t(reportAgeMs * 1000);
    if ((recent || updateTiming()) && playedFrame(played)) {
        mixer_.setPlayed(played);
        const std::int64_t next = mixer_.nextEnd();
        if (next >= 0) ms = 1000.0 * static_cast<double>(next - mixer_.played()) / rate_;
    }
    pa_threaded_mainloop_unlock(loop_);
    return ms;
}

}  // namespace rt
