#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/audio/AudioRing.h"

struct mpg123_handle_struct;
struct _SDL_AudioStream;

namespace rt {

// Decodes one MP3 file into interleaved stereo floats at the device's rate, a little at a time:
// the file is read in chunks as decoding needs them, so starting a long file costs no more than
// starting a short one. Runs on a decoder thread; never touches the audio callback's data except
// through the ring.
class Mp3Stream {
  public:
    enum class Status { more, done, failed };

    Mp3Stream(std::string path, int outputRate);
    ~Mp3Stream();
    Mp3Stream(const Mp3Stream&) = delete;
    Mp3Stream& operator=(const Mp3Stream&) = delete;

    // Decodes into `ring` until it is full, the input ends, or `budgetChunks` file chunks were read.
    Status fill(AudioRing& ring, int budgetChunks = 8);
    // The whole file has been read.
    bool loaded() const { return eof_; }
    const std::string& error() const { return error_; }
    // Source frames decoded so far.
    std::uint64_t decodedFrames() const { return decodedFrames_; }

  private:
    bool open();
    bool feedChunk();
    bool decodeFrame();
    bool putPending();
    std::size_t drainConverted(AudioRing& ring);
    Status fail(std::string text);

    std::string path_;
    int outputRate_;
    std::FILE* file_ = nullptr;
    std::uint64_t size_ = 0;
    mpg123_handle_struct* mh_ = nullptr;
    _SDL_AudioStream* converter_ = nullptr;
    std::vector<unsigned char> chunk_;
    std::vector<float> pending_;  // decoded, not yet handed to the converter
    bool opened_ = false, eof_ = false, flushed_ = false, finished_ = false;
    std::string error_;
    std::uint64_t decodedFrames_ = 0;
    int inputChannels_ = 1;
    std::size_t inputRate_ = 1;
};

}  // namespace rt
