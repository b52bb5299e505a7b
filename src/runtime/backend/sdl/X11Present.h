#pragma once

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Rect;

namespace rt {

// Sends the software renderer's window pixels to an X11 window through a shared-memory image of
// its own, on a connection of its own, without waiting for the server. SDL's own present waits for
// a round trip at every frame (XSync after the put), a wake-up each time; here the server reports
// when it has read the image, and the next frame collects that report before drawing into the
// pixels again: a frame later it has long arrived, so nothing blocks. The report comes on the
// connection of this class alone, so it never wakes SDL's event loop either.
// The window's surface keeps SDL's format, size and pitch; only its pixels live in our segment
// (SDL makes a new surface when the window's size changes: `prepare` takes that one over too).
class X11Present {
  public:
    // Nothing (and `why` says why) unless the window is on a local X server with MIT-SHM.
    static std::unique_ptr<X11Present> open(SDL_Window* window, std::string& why);
    ~X11Present();
    X11Present(const X11Present&) = delete;
    X11Present& operator=(const X11Present&) = delete;

    // Before anything is drawn into the window's surface: waits (rarely) until the server has read
    // the last image, and puts the surface's pixels in our segment. False, with `why`, when that
    // fails; the surface then has SDL's pixels back (drawn from scratch, SDL presents them).
    bool prepare(std::string& why);
    // Sends these rectangles of the window's surface (window pixels) and returns at once.
    bool present(const SDL_Rect* rects, int count, std::string& why);

    struct State;

  private:
    explicit X11Present(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};

}  // namespace rt
