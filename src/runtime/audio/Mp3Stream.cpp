/*
 * Turns an MP3 file into samples in the ring, as far as room and the read budget allow per call.
 * Each fill loops over the same path: converted samples drain into the ring, decodeFrame collects
 * floats in pending_, putPending passes them to the SDL converter, and feedChunk supplies file
 * bytes when mpg123 runs out. At the end of the file the converter is flushed once and later
 * rounds only drain it. Errors go through fail, which sets finished_, so a helper's false return
 * must be read together with that flag.
 */
#include "runtime/audio/Mp3Stream.h"

#include <SDL.h>
#include <mpg123.h>

#include <algorithm>

#include "runtime/audio/Mixer.h"
#include "runtime/audio/Mp3File.h"

namespace rt {

namespace {
constexpr std::size_t chunkBytes = 16 * 1024;
// SDL 2.26's stream resampler loses a fraction of a sample at every put (the pitch drifts by
// about 0.07% with one put per MP3 frame), so decoded frames are handed over in large batches;
// only the very first batch is small, to keep the start quick.
constexpr std::size_t batchFrames = 8192;
// Input frames on each side of SDL's resampling filter.
constexpr std::size_t resamplerPadding = 512;
}  // namespace

Mp3Stream::Mp3Stream(std::string path, int outputRate) : path_(std::move(path)), outputRate_(outputRate) {}

Mp3Stream::~Mp3Stream() {
    if (converter_) SDL_FreeAudioStream(converter_);
    if (mh_) mpg123_delete(mh_);
    if (file_) std::fclose(file_);
}

Mp3Stream::Status Mp3Stream::fail(std::string text) {
    // Taken by value, so open can pass error_ itself.
    error_ = std::move(text);
    // Makes every later fill return the failure at once, without touching the closed file.
    finished_ = true;
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    return Status::failed;
}

bool Mp3Stream::open() {
    opened_ = true;
    file_ = Mp3File::open(path_, size_, error_);
    if (!file_) {
        fail(error_);
        return false;
    }
    chunk_.resize(chunkBytes);
    // This first chunk serves both the truncation check and the decoder, so the file is not read
    // twice.
    std::size_t n = std::fread(chunk_.data(), 1, chunk_.size(), file_);
    if (auto cut = Mp3File::truncation(chunk_.data(), n, size_)) {
        fail(*cut);
        return false;
    }
    int err = MPG123_OK;
    mh_ = mpg123_new(nullptr, &err);
    if (!mh_) {
        fail(mpg123_plain_strerror(err));
        return false;
    }
    mpg123_param(mh_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clears mpg123's default formats and then allows just 32-bit float at each rate, in mono or
    // stereo. Rate conversion is thus left to SDL, and the decoded bytes can be read as floats.
    mpg123_format_none(mh_);
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i)
        mpg123_format(mh_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open_feed(mh_) != MPG123_OK || mpg123_feed(mh_, chunk_.data(), n) != MPG123_OK) {
        fail(mpg123_strerror(mh_));
        return false;
    }
    eof_ = n < chunk_.size() || std::feof(file_);
    return true;
}

bool Mp3Stream::feedChunk() {
    std::size_t n = std::fread(chunk_.data(), 1, chunk_.size(), file_);
    // A short read is either an error or the end; at the end the bytes that did arrive are still
    // fed below.
    if (n < chunk_.size()) {
        if (std::ferror(file_)) {
            fail("Read error");
            return false;
        }
        eof_ = true;
    }
    if (n > 0 && mpg123_feed(mh_, chunk_.data(), n) != MPG123_OK) {
        fail(mpg123_strerror(mh_));
        return false;
    }
    return true;
}

// Returns true when it made progress; false when mpg123 needs more input (or failed).
bool Mp3Stream::decodeFrame() {
    off_t frame = 0;
    unsigned char* audio = nullptr;
    std::size_t bytes = 0;
    int r = mpg123_decode_frame(mh_, &frame, &audio, &bytes);
    if (r == MPG123_NEW_FORMAT) {
        long rate = 0;
        int channels = 0, encoding = 0;
        mpg123_getformat(mh_, &rate, &channels, &encoding);
        inputChannels_ = channels > 0 ? channels : 1;
        inputRate_ = rate > 0 ? static_cast<std::size_t>(rate) : 1;
        if (converter_) {
            putPending();
            SDL_AudioStreamFlush(converter_);
            SDL_FreeAudioStream(converter_);
        }
        pending_.clear();
        // Converts both rate and channel count, so what reaches the ring has the mixer's layout
        // whatever the source is.
        converter_ = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(channels), static_cast<int>(rate),
                                        AUDIO_F32SYS, Mixer::channels, outputRate_);
        if (!converter_) fail(SDL_GetError());
        return converter_ != nullptr;
    }
    if (r == MPG123_OK) {
        if (bytes > 0 && converter_) {
            const auto* samples = reinterpret_cast<const float*>(audio);
            pending_.insert(pending_.end(), samples, samples + bytes / sizeof(float));
            decodedFrames_ += bytes / (sizeof(float) * static_cast<std::size_t>(inputChannels_));
            // Equal only while nothing has been handed over. A first stereo frame of 1152 gives
            // 2304 on both sides and goes out at once; later ones wait for 8192 * 2 = 16384
            // samples.
            bool first = decodedFrames_ * static_cast<std::size_t>(inputChannels_) == pending_.size();
            if (first || pending_.size() >= batchFrames * static_cast<std::size_t>(inputChannels_))
                return putPending();
        }
        // A frame without audio still counts as progress, so the caller decodes on instead of
        // reading more input.
        return true;
    }
    if (r == MPG123_NEED_MORE || r == MPG123_DONE) return false;
    fail(mpg123_strerror(mh_));
    return false;
}

bool Mp3Stream::putPending() {
    if (pending_.empty() || !converter_) return true;
    int bytes = static_cast<int>(pending_.size() * sizeof(float));
    bool ok = SDL_AudioStreamPut(converter_, pending_.data(), bytes) == 0;
    // Cleared even if the put failed, since the stream is then finished anyway.
    pending_.clear();
    if (!ok) fail(SDL_GetError());
    return ok;
}

std::size_t Mp3Stream::drainConverted(AudioRing& ring) {
    if (!converter_ || SDL_AudioStreamAvailable(converter_) <= 0) return 0;
    AudioRing::Span spans[2];
    ring.writeSpans(spans[0], spans[1]);
    std::size_t written = 0;
    for (auto& span : spans) {
        // Rounds down to whole stereo frames, so a frame is not split between calls: 7 free
        // samples take 6.
        std::size_t room = span.size & ~std::size_t{Mixer::channels - 1};
        if (room == 0) break;
        int got = SDL_AudioStreamGet(converter_, span.data, static_cast<int>(room * sizeof(float)));
        if (got <= 0) break;
        std::size_t samples = static_cast<std::size_t>(got) / sizeof(float);
        // Committed span by span, in order, because a commit just moves the write position on from
        // where it was.
        ring.commitWrite(samples);
        written += samples;
        // The converter has run dry. Going on would put samples in the second span with a gap
        // before them.
        if (samples < room) break;
    }
    return written;
}

Mp3Stream::Status Mp3Stream::fill(AudioRing& ring, int budgetChunks) {
    // Both outcomes set finished_; the error text tells them apart.
    if (finished_) return error_.empty() ? Status::done : Status::failed;
    if (!opened_ && !open()) return Status::failed;
    for (;;) {
        // Draining comes before decoding, so a full ring stops the loop before more samples pile
        // up in the converter.
        drainConverted(ring);
        if (ring.writable() < Mixer::channels) return Status::more;
        if (flushed_) {
            // After the flush the stream is done only when the converter's last samples are in the
            // ring; until then the caller must call again.
            if (SDL_AudioStreamAvailable(converter_) > 0) return Status::more;
            finished_ = true;
            return Status::done;
        }
        if (decodeFrame()) continue;
        // decodeFrame returns false both for missing input and for a failure; finished_ marks the
        // latter.
        if (finished_) return Status::failed;
        if (eof_) {
            if (!converter_ || decodedFrames_ == 0) return fail(Mp3File::notMp3Text);
            // The resampler swallows its filter's width at the end of a stream: give it silence
            // to swallow instead of the sound's last milliseconds.
            auto out = static_cast<std::size_t>(outputRate_);
            if (inputRate_ != out) {
                // The factor is the rate ratio rounded up: 44100 to 48000 gives 512 + 16 = 528
                // frames, 96000 to 48000 gives 1040. Equal rates need no padding.
                std::size_t pad =
                    resamplerPadding * std::max<std::size_t>(1, (inputRate_ + out - 1) / out) + 16;
                pending_.insert(pending_.end(), pad * static_cast<std::size_t>(inputChannels_), 0.0f);
            }
            // The last partial batch must go in before the flush, with or without padding.
            if (!putPending()) return Status::failed;
            SDL_AudioStreamFlush(converter_);
            flushed_ = true;
            continue;
        }
        // Counts chunks read in this call; the one read by open is not included. With a budget of
        // 0 only data already fed is decoded.
        if (budgetChunks-- <= 0) return Status::more;
        if (!feedChunk()) return Status::failed;
    }
}

}  // namespace rt
