// The window's own present on X11: what the window shows, read back from a private X server, is
// what the software renderer drew, frame after frame, across resizes, and after it hands the
// window back to SDL.

// gtest comes before Xlib, whose macros (None, Bool) it would not survive.
// clang-format off
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "runtime/backend/sdl/X11Present.h"

namespace {

// An Xvfb of the test's own; it picks a free display and says which (-displayfd).
class XServer {
  public:
    XServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1), dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (pid_ > 0 && poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~XServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// SDL's X11 video on that server, a window and SDL's software renderer drawing into it, as the
// app has them without a GPU.
struct TestWindow {
    explicit TestWindow(const std::string& display) {
        setenv("DISPLAY", display.c_str(), 1);
        if (SDL_VideoInit("x11") != 0) return;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window = SDL_CreateWindow("present", 0, 0, 320, 240, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
        if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (renderer && SDL_GetWindowWMInfo(window, &info)) xwindow = info.info.x11.window;
        reader = XOpenDisplay(display.c_str());
    }
    ~TestWindow() {
        if (reader) XCloseDisplay(reader);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_VideoQuit();
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        unsetenv("DISPLAY");
    }
    bool ok() const { return xwindow != 0 && reader; }

    void resize(int w, int h) {
        SDL_SetWindowSize(window, w, h);
        for (int i = 0; i < 200; ++i) {
            SDL_PumpEvents();
            int cw = 0, ch = 0;
            SDL_GetWindowSize(window, &cw, &ch);
            if (cw == w && ch == h) return;
            SDL_Delay(10);
        }
    }
    void fill(const SDL_Rect* r, Uint8 red, Uint8 green, Uint8 blue) {
        SDL_SetRenderDrawColor(renderer, red, green, blue, 255);
        SDL_RenderFillRect(renderer, r);
        SDL_RenderFlush(renderer);
    }
    // How many pixels the window shows otherwise than the surface holds, and the first of them.
    int differences(std::string& first) const {
        const SDL_Surface* s = SDL_GetWindowSurface(window);
        XImage* shown = XGetImage(reader, xwindow, 0, 0, unsigned(s->w), unsigned(s->h), AllPlanes, ZPixmap);
        if (!shown) {
            first = "the window could not be read";
            return s->w * s->h;
        }
        int count = 0;
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x) {
                const Uint32 drawn = static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x] & 0xffffff;
                const Uint32 seen = static_cast<Uint32>(XGetPixel(shown, x, y)) & 0xffffff;
                if (drawn != seen && count++ == 0)
                    first = "at " + std::to_string(x) + "," + std::to_string(y) + ": drawn " +
                            std::to_string(drawn) + ", shown " + std::to_string(seen);
            }
        }
        XDestroyImage(shown);
        return count;
    }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ::Window xwindow = 0;
    Display* reader = nullptr;  // a connection of the test's own, that reads the window back
};

#define X11_WINDOW(w)                                                         \
    XServer server;                                                           \
    if (server.display().empty()) GTEST_SKIP() << "no Xvfb could start here"; \
    TestWindow w(server.display());                                           \
    ASSERT_TRUE(w.ok()) << "no X11 window with SDL's software renderer: " << SDL_GetError()

}  // namespace

TEST(X11Present, TheWindowShowsWhatWasDrawnFrameAfterFrameAndAcrossResizes) {
    X11_WINDOW(w);
    std::string why;
    auto present = rt::X11Present::open(w.window, why);
    ASSERT_TRUE(present) << why;

    struct Case {
        const char* what;
        int width, height;
    };
    // Larger needs a new segment; smaller reuses it with another pitch.
    const Case cases[] = {
        {"the first size", 320, 240},
        {"grown", 400, 300},
        {"shrunk below the first", 200, 150},
        {"grown back within the segment", 400, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.resize(c.width, c.height);
        // The whole window, then two rectangles of damage only, one reaching past the edge.
        ASSERT_TRUE(present->prepare(why)) << why;
        SDL_RenderSetViewport(w.renderer, nullptr);
        w.fill(nullptr, 200, 30, 30);
        const SDL_Rect whole{0, 0, c.width, c.height};
        ASSERT_TRUE(present->present(&whole, 1, why)) << why;

        ASSERT_TRUE(present->prepare(why)) << why;
        const SDL_Rect damage[] = {{10, 20, 30, 40}, {c.width - 25, c.height - 15, 50, 50}};
        w.fill(&damage[0], 20, 40, 220);
        w.fill(&damage[1], 30, 200, 60);
        ASSERT_TRUE(present->present(damage, 2, why)) << why;

        // Collecting the server's report: it has drawn the frame.
        ASSERT_TRUE(present->prepare(why)) << why;
        std::string first;
        EXPECT_EQ(w.differences(first), 0) << first;
    }

    // SDL presents again with its own pixels once ours go.
    present.reset();
    SDL_SetRenderDrawColor(w.renderer, 240, 220, 20, 255);
    SDL_RenderClear(w.renderer);
    SDL_RenderPresent(w.renderer);
    std::string first;
    EXPECT_EQ(w.differences(first), 0) << first;
}

TEST(X11Present, OtherVideoDriversAreLeftToSdl) {
    ASSERT_EQ(SDL_VideoInit("dummy"), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("present", 0, 0, 64, 64, 0);
    ASSERT_TRUE(window) << SDL_GetError();
    std::string why;
    EXPECT_FALSE(rt::X11Present::open(window, why));
    EXPECT_EQ(why, "video driver dummy");
    SDL_DestroyWindow(window);
    SDL_VideoQuit();
}
