#pragma once

#include <cstddef>
#include <string>

namespace rt {

// Where the mixer's sum goes: SDL's audio device, or a sound server's stream. Called from the
// decoder thread only.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual int rate() const = 0;
    // Nothing to play for a while: stop pulling, so nothing wakes the machine.
    virtual void sleep() = 0;
    // Pulls again; false, with `error`, when the output is gone.
    virtual bool wake(std::string& error) = 0;
    // Gone while pulling (a sound server that went away), with `error`.
    virtual bool failed(std::string& /*error*/) const { return false; }
    // Voices came, went or changed volume: what the output has queued is mixed again from just
    // after what is being heard. An output whose buffer is small has nothing to do.
    virtual void refresh() {}
    // Frames of a new voice to have decoded before refresh(): what a refresh mixes again.
    virtual std::size_t refreshFrames() { return 0; }
    // Tells the mixer how far the output has played; returns the milliseconds until the end of a
    // voice that ran out is heard, or -1 (no such voice, or an output that does not keep one).
    virtual double poll() { return -1; }
};

}  // namespace rt
