#include "runtime/backend/sdl/X11Present.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace rt {

struct X11Present::State {
    SDL_Window* window = nullptr;
    Display* display = nullptr;  // our own connection
    ::Window target = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    int completion = 0;  // the event type of a finished put
    XShmSegmentInfo shm{};
    bool attached = false;
    std::size_t capacity = 0;
    XImage* image = nullptr;  // a header over the segment at the surface's size
    int width = 0, height = 0;
    bool adopted = false;       // the window's surface has our pixels
    void* sdlPixels = nullptr;  // the pixels SDL gave that surface, given back when we stop
    int inFlight = 0;           // images sent whose report has not come
};

namespace {

// Xlib reports errors through a handler for the whole process: while a segment is attached (a
// round trip on our connection alone) any error is that attachment's.
bool attachRefused = false;
int noteAttachError(Display*, XErrorEvent*) {
    attachRefused = true;
    return 0;
}

// Reads the reports that have come, and waits for the missing ones at most a second: a server
// that never answers must not hang the app.
bool collect(X11Present::State& s) {
    while (s.inFlight > 0) {
        while (s.inFlight > 0 && XPending(s.display) > 0) {
            XEvent e;
            XNextEvent(s.display, &e);
            if (e.type == s.completion) --s.inFlight;
        }
        if (s.inFlight == 0) break;
        pollfd p{ConnectionNumber(s.display), POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) {
            s.inFlight = 0;
            return false;
        }
    }
    return true;
}

void releaseSegment(X11Present::State& s) {
    if (s.image) XDestroyImage(s.image);  // the header only: an XShm image does not own its data
    s.image = nullptr;
    if (!s.attached) return;
    XShmDetach(s.display, &s.shm);
    XFlush(s.display);
    shmdt(s.shm.shmaddr);
    s.attached = false;
    s.capacity = 0;
}

bool makeSegment(X11Present::State& s, std::size_t size, std::string& why) {
    s.shm.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (s.shm.shmid < 0) {
        why = std::string("no shared memory: ") + std::strerror(errno);
        return false;
    }
    s.shm.shmaddr = static_cast<char*>(shmat(s.shm.shmid, nullptr, 0));
    if (s.shm.shmaddr == reinterpret_cast<char*>(-1)) {
        why = std::string("shared memory not mapped: ") + std::strerror(errno);
        shmctl(s.shm.shmid, IPC_RMID, nullptr);
        return false;
    }
    s.shm.readOnly = True;  // the server only reads it
    attachRefused = false;
    auto previous = XSetErrorHandler(noteAttachError);
    XShmAttach(s.display, &s.shm);
    XSync(s.display, False);
    XSetErrorHandler(previous);
    // Removed once both sides let go, however the app ends.
    shmctl(s.shm.shmid, IPC_RMID, nullptr);
    if (attachRefused) {
        shmdt(s.shm.shmaddr);
        why = "the X server refused the shared memory";
        return false;
    }
    s.attached = true;
    s.capacity = size;
    return true;
}

// The window's surface, if it still has our pixels, gets SDL's back.
void giveBack(X11Present::State& s) {
    if (!s.adopted) return;
    s.adopted = false;
    SDL_Surface* surface = SDL_GetWindowSurface(s.window);
    if (surface && s.attached && surface->pixels == s.shm.shmaddr) surface->pixels = s.sdlPixels;
}

// Puts a surface SDL made (at the first frame, after a resize) over our segment, with an image
// header of its size and pitch. The pixels SDL gave it stay unused (and untouched, so they take
// no memory).
bool adopt(X11Present::State& s, SDL_Surface* surface, std::string& why) {
    if (s.adopted && surface->pixels == s.shm.shmaddr) surface->pixels = s.sdlPixels;
    s.adopted = false;
    const SDL_PixelFormat* f = surface->format;
    if (f->BytesPerPixel != 4 || f->Rmask != s.visual->red_mask || f->Gmask != s.visual->green_mask ||
        f->Bmask != s.visual->blue_mask) {
        why = "the window's pixels are not in the X visual's format";
        return false;
    }
    const std::size_t need = std::size_t(surface->pitch) * std::size_t(surface->h);
    if (need > s.capacity) {
        releaseSegment(s);
        if (!makeSegment(s, need, why)) return false;
    }
    if (s.image) XDestroyImage(s.image);
    s.image = XShmCreateImage(s.display, s.visual, unsigned(s.depth), ZPixmap, s.shm.shmaddr, &s.shm,
                              unsigned(surface->pitch / 4), unsigned(surface->h));
    if (!s.image || s.image->bytes_per_line != surface->pitch || s.image->bits_per_pixel != 32) {
        why = "no X image of the window's layout";
        return false;
    }
    s.width = surface->w;
    s.height = surface->h;
    s.sdlPixels = surface->pixels;
    surface->pixels = s.shm.shmaddr;
    s.adopted = true;
    return true;
}

}  // namespace

std::unique_ptr<X11Present> X11Present::open(SDL_Window* window, std::string& why) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) {
        why = std::string("video driver ") + (driver ? driver : "none");
        return nullptr;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        why = std::string("no X11 window: ") + SDL_GetError();
        return nullptr;
    }
    // Shared memory is the server's own memory only on this machine.
    const char* name = DisplayString(info.info.x11.display);
    if (!name || !(name[0] == ':' || std::strncmp(name, "unix:", 5) == 0)) {
        why = std::string("display ") + (name ? name : "?") + " is not local";
        return nullptr;
    }
    auto s = std::make_unique<State>();
    s->window = window;
    s->target = info.info.x11.window;
    s->display = XOpenDisplay(name);
    if (!s->display) {
        why = std::string("cannot open display ") + name;
        return nullptr;
    }
    XWindowAttributes attributes;
    if (!XShmQueryExtension(s->display)) {
        why = "no MIT-SHM on the X server";
    } else if (!XGetWindowAttributes(s->display, s->target, &attributes) ||
               (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor)) {
        // (Xvfb's default visual is DirectColor; its pixels are laid out as TrueColor's.)
        why = "the window's visual has no colour masks";
    } else {
        s->visual = attributes.visual;
        s->depth = attributes.depth;
        s->completion = XShmGetEventBase(s->display) + ShmCompletion;
        XGCValues values{};
        values.graphics_exposures = False;
        s->gc = XCreateGC(s->display, s->target, GCGraphicsExposures, &values);
    }
    if (!s->gc) {
        XCloseDisplay(s->display);
        return nullptr;
    }
    return std::unique_ptr<X11Present>(new X11Present(std::move(s)));
}

X11Present::X11Present(std::unique_ptr<State> state) : s_(std::move(state)) {}

X11Present::~X11Present() {
    State& s = *s_;
    collect(s);
    giveBack(s);
    releaseSegment(s);
    XFreeGC(s.display, s.gc);
    XCloseDisplay(s.display);
}

bool X11Present::prepare(std::string& why) {
    State& s = *s_;
    bool ok = collect(s);
    if (!ok) why = "the X server did not say it had read the last frame";
    SDL_Surface* surface = ok ? SDL_GetWindowSurface(s.window) : nullptr;
    if (ok && !surface) {
        why = std::string("no window surface: ") + SDL_GetError();
        ok = false;
    }
    if (ok &&
        !(s.adopted && surface->pixels == s.shm.shmaddr && surface->w == s.width && surface->h == s.height))
        ok = adopt(s, surface, why);
    if (!ok) giveBack(s);
    return ok;
}

bool X11Present::present(const SDL_Rect* rects, int count, std::string& why) {
    State& s = *s_;
    if (!s.adopted || !s.image) {
        why = "nothing to present from";
        return false;
    }
    std::vector<SDL_Rect> clipped;
    clipped.reserve(std::size_t(count));
    const SDL_Rect bounds{0, 0, s.width, s.height};
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        if (SDL_IntersectRect(&rects[i], &bounds, &r)) clipped.push_back(r);
    }
    if (clipped.empty()) return true;
    for (std::size_t i = 0; i < clipped.size(); ++i) {
        const SDL_Rect& r = clipped[i];
        // The server reports the last put only: it handles them in order.
        const bool report = i + 1 == clipped.size();
        XShmPutImage(s.display, s.target, s.gc, s.image, r.x, r.y, r.x, r.y, unsigned(r.w), unsigned(r.h),
                     report ? True : False);
    }
    ++s.inFlight;
    XFlush(s.display);
    return true;
}

}  // namespace rt
