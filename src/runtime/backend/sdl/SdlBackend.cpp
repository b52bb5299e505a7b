#include "runtime/backend/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/utsname.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>

#include "BuildInfo.h"
#include "runtime/app/Application.h"
#include "runtime/app/Runtime.h"
#include "runtime/audio/AudioBackend.h"
#include "runtime/backend/sdl/GpuProbe.h"
#include "runtime/backend/sdl/SdlAudio.h"
#include "runtime/backend/sdl/WindowMemory.h"
#include "runtime/backend/sdl/X11Present.h"
#include "runtime/core/Printable.h"
#include "runtime/display/Stage.h"
#include "runtime/render/Image.h"
#include "runtime/render/SdlRenderer.h"

namespace rt {

namespace {

constexpr double portraitAspect = 5.0 / 3.0;  // height over width
// Frames are spaced at least this far even where the present waits for the display's refresh:
// a vsync that does not wait (a hidden window, some drivers) would let an animating scene spin.
constexpr double minVsyncFrameMs = 1000.0 / 120.0;
// A display's refresh when it does not tell.
constexpr int defaultRefreshHz = 60;

// Stands in before the device opens and once it is closed at shutdown: voices are
// silent and report nothing, since nobody is left to hear about them.
class SilentAudio : public AudioBackend {
  public:
    explicit SilentAudio(double global) : global_(global) {}
    VoiceId startVoice(const std::string&, const std::string&, double, Callbacks) override { return next_++; }
    void stopVoice(VoiceId) override {}
    void setVoiceVolume(VoiceId, double) override {}
    void setGlobalVolume(double v) override { global_ = v; }
    double globalVolume() const override { return global_; }

  private:
    VoiceId next_ = 1;
    double global_;
};

std::string keyName(const SDL_Keysym& keysym) {
    const SDL_Keycode key = keysym.sym;
    if (key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (keysym.mod & KMOD_ALT)))
        return Event::KEY_FULLSCREEN;
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Event::KEY_BACK;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Event::KEY_ENTER;
        case SDLK_BACKSPACE:
            return "backspace";
        default:
            break;
    }
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// Whether the renderer draws through a GL driver that is itself a software rasterizer.
bool rasterizesGlInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name).rfind("opengl", 0) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name) return false;
    std::string lower = reinterpret_cast<const char*>(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software"})
        if (lower.find(soft) != std::string::npos) return true;
    return false;
}

// SDL's software renderer, drawing straight into the window's shared memory: left to itself SDL
// passes those pixels through a GL texture, which loads the whole GL stack for a copy (without a
// GPU, a software rasterizer of some 60 MB).
SDL_Renderer* createSoftwareRenderer(SDL_Window* window) {
    // Only X11 has a window framebuffer of its own in every SDL 2 release.
    const char* video = SDL_GetCurrentVideoDriver();
    if (video && std::string(video) == "x11")
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// Accelerated GL where the machine has a GPU, SDL's software renderer where it has none; a
// renderer named in SDL_RENDER_DRIVER is taken as it is.
SDL_Renderer* createRenderer(SDL_Window* window) {
    const bool named = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
#if defined(__linux__) && !defined(__ANDROID__)
    if (!named && !GpuProbe::hasGpu()) {
        if (SDL_Renderer* soft = createSoftwareRenderer(window)) return soft;
    }
#endif
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer && !named && rasterizesGlInSoftware(renderer)) {
        // GL over a software rasterizer costs about twice SDL's own one.
        SDL_DestroyRenderer(renderer);
        renderer = createSoftwareRenderer(window);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    }
    return renderer;
}

bool holdsAssets(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_directory(dir / "Assets", ec);
}

}  // namespace

std::string SdlBackend::defaultAppDir() {
    if (const char* chosen = std::getenv("ABCPLAY_APP_DIR"); chosen && *chosen) return chosen;
    return ownContentDir();
}

std::string SdlBackend::ownContentDir() {
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path dir = base;
        SDL_free(base);
        if (holdsAssets(dir)) return dir.string();
        // Installed: bin/abcplay finds share/abcplay through its own prefix, wherever that is.
        std::filesystem::path installed = (dir / build::installedContentFromBin).lexically_normal();
        if (holdsAssets(installed)) return installed.string();
    }
    return build::sourceDir;
}

// Earlier releases kept the store one folder deeper (an organisation folder named like the app):
// its records move up, so that nobody's progress is lost, and the emptied folder goes.
void SdlBackend::adoptOldRecords(const std::filesystem::path& old, const std::filesystem::path& current) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(old, ec))) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(old, ec)) {
        const fs::path from = entry.path();
        if (from.extension() != ".json" || !entry.is_regular_file(ec)) continue;
        const fs::path to = current / from.filename();
        if (fs::exists(fs::symlink_status(to, ec))) {
            log("store: " + from.string() + " is left where it is: " + to.string() + " is already there");
            continue;
        }
        fs::rename(from, to, ec);
        if (ec)
            log("store: cannot move " + from.string() + " to " + to.string() + ": " + ec.message());
        else
            debug("store: moved " + from.string() + " to " + to.string());
    }
    fs::remove(old, ec);  // only when nothing is left in it
}

SdlBackend::SdlBackend(const AppDescription& app, const Options& options)
    : audio_(std::make_unique<SilentAudio>(1.0)), verbose_(options.verbose) {
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Audio is opened by the mixer alone: a missing sound device must not keep the window shut.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = SDL_GetError();
        return;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // X already sends a pressed button's motion and release to its window wherever the pointer
    // goes; SDL's capture of the mouse on each press adds a grab and two round trips to the
    // server (an ungrab and one more at the release): five wake-ups a tap.
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::strcmp(driver, "x11") == 0)
        SDL_SetHintWithPriority(SDL_HINT_MOUSE_AUTO_CAPTURE, "0", SDL_HINT_DEFAULT);
    wakeEvent_ = SDL_RegisterEvents(1);
    appDir_ = options.appDir.empty() ? defaultAppDir() : options.appDir;
    contentDir_ = ownContentDir();
    const char* fromEnvironment = std::getenv("ABCPLAY_APP_DIR");
    appDirChosen_ = options.appDirChosen || (fromEnvironment && *fromEnvironment);
    fullscreenChosen_ = options.fullscreenChosen;
    if (!options.dataDir.empty()) {
        dataDir_ = options.dataDir;
    } else {
        // No organisation folder: the store is ~/.local/share/abcplay/, not .../abcplay/abcplay/.
        char* pref = SDL_GetPrefPath("", app.dataFolder.c_str());
        dataDir_ = pref ? std::string(pref) : std::string("./");
        SDL_free(pref);
        if (pref) adoptOldRecords(std::filesystem::path(dataDir_) / app.dataFolder, dataDir_);
    }

    // A portrait window as tall as the display allows, with room for the desktop's bars.
    SDL_Rect usable{0, 0, 800, 1000};
    SDL_GetDisplayUsableBounds(0, &usable);
    int winH = static_cast<int>(usable.h * 0.92);
    int winW = static_cast<int>(winH / portraitAspect);
    if (winW > usable.w) {
        winW = usable.w;
        winH = static_cast<int>(winW * portraitAspect);
    }
    std::string complaint;
    if (auto kept = WindowMemory(dataDir_).recall(usable.w, usable.h, complaint)) {
        winW = kept->width;
        winH = kept->height;
    } else if (!complaint.empty()) {
        log(complaint);
    }
    windowW_ = winW;
    windowH_ = winH;
    int winX = SDL_WINDOWPOS_CENTERED, winY = SDL_WINDOWPOS_CENTERED;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) {
        // Made as large as the display too: a window manager that ignores the fullscreen request
        // still shows a window of the size SDL draws for.
        SDL_Rect whole{0, 0, winW, winH};
        SDL_GetDisplayBounds(0, &whole);
        winX = whole.x;
        winY = whole.y;
        winW = whole.w;
        winH = whole.h;
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    }
    window_ = SDL_CreateWindow(app.title.c_str(), winX, winY, std::max(winW, 60), std::max(winH, 100), flags);
    if (!window_) {
        error_ = SDL_GetError();
        return;
    }
    SDL_SetWindowMinimumSize(window_, WindowMemory::minWidth, WindowMemory::minHeight);
    renderer_ = createRenderer(window_);
    if (!renderer_) {
        error_ = SDL_GetError();
        return;
    }
    // Without vsync nothing holds the loop to the display: frames beyond its refresh would never
    // be seen, so they are not drawn.
    SDL_RendererInfo info;
    // SDL's software renderer claims vsync but presents at once.
    const bool vsync = SDL_GetRendererInfo(renderer_, &info) == 0 &&
                       (info.flags & SDL_RENDERER_PRESENTVSYNC) && !(info.flags & SDL_RENDERER_SOFTWARE);
    SDL_DisplayMode mode;
    const int hz = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate
                                                                                          : defaultRefreshHz;
    minFrameMs_ = vsync ? minVsyncFrameMs : 1000.0 / hz;
    if (info.flags & SDL_RENDERER_SOFTWARE) {
        std::string why;
        present_ = X11Present::open(window_, why);
        if (!present_) debug("window: SDL presents the frames (" + why + ")");
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    stageW_ = app.stageWidth;
    stageH_ = StageFit::stageHeightFor(w, h, stageW_);
    drawer_ = std::make_unique<SdlRenderer>(renderer_, 1);
    fit();
    auto audio = std::make_unique<SdlAudio>();
    if (!audio->deviceOpen())
        log("No sound output (" +
            (audio->deviceError().empty() ? std::string("no audio device") : audio->deviceError()) +
            "): sounds play silently");
    audio_ = std::move(audio);
    if (const char* path = std::getenv("ABCPLAY_FRAME_LOG"); path && *path) {
        frameLog_ = std::fopen(path, "w");
        SDL_RendererInfo info;
        if (!frameLog_) {
            log(std::string("Frame log not opened: ") + path);
        } else if (SDL_GetRendererInfo(renderer_, &info) == 0) {
            std::fprintf(frameLog_, "renderer=%s\n", info.name);
        }
    }
    SDL_StartTextInput();
}

SdlBackend::~SdlBackend() {
    if (window_) rememberWindowSize();
    if (frameLog_) std::fclose(frameLog_);
    audio_.reset();
    drawer_.reset();
    present_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    IMG_Quit();
    SDL_Quit();
}

// Where the resident memory goes, for the benchmarks: the malloc heap (in use, and free but kept),
// its blocks mapped on their own, the pictures' pixels and uploaded copies (the software renderer
// keeps textures in memory), the drawings' rasters (textures too) and the composed still layers.
void SdlBackend::logMemory() {
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    const long pageKb = sysconf(_SC_PAGESIZE) / 1024;
    std::size_t heapUsed = 0, heapFree = 0, mapped = 0;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    const struct mallinfo2 m = mallinfo2();
    heapUsed = m.uordblks, heapFree = m.fordblks, mapped = m.hblkhd;
#endif
    std::fprintf(frameLog_,
                 "memory at_ms=%.0f rss_kb=%ld heap_used_kb=%zu heap_free_kb=%zu mapped_kb=%zu pixels_kb=%zu "
                 "textures_kb=%zu rasters_kb=%zu rasters_shown_kb=%zu layers_kb=%zu\n",
                 clock_.nowMs(), resident * pageKb, heapUsed >> 10, heapFree >> 10, mapped >> 10,
                 Image::pixelBytesHeld() >> 10, Image::textureBytesHeld() >> 10, drawer_->rasterBytes() >> 10,
                 drawer_->rasterShownBytes() >> 10, drawer_->layerBytes() >> 10);
}

// malloc keeps what was freed for the next allocations and gives back only the top of its heaps:
// after a screen closes, megabytes of free pages sit among the blocks still in use. Every few
// seconds of drawing, when there are more than a few, they go back to the system (about a
// millisecond; a screen that goes on drawing faults back only what it uses).
void SdlBackend::releaseFreedMemory() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    const double now = clock_.nowMs();
    if (now < nextTrimMs_) return;
    nextTrimMs_ = now + 5000;
    if (mallinfo2().fordblks > (std::size_t{4} << 20)) malloc_trim(0);
#endif
}

// Log lines carry pack texts; escaped as the driver prints them, they stay one plain line.
void SdlBackend::log(const std::string& line) {
    const std::string shown = printable(line);
    std::fwrite(shown.data(), 1, shown.size(), stderr);
    std::fputc('\n', stderr);
}

void SdlBackend::debug(const std::string& line) {
    if (!verbose_) return;
    const std::string shown = printable(line);
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void SdlBackend::setIdleMode(IdleMode mode) {
    if (mode == IdleMode::keepAwake) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

void SdlBackend::openURL(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) log("cannot open " + url + ": " + SDL_GetError());
}

void SdlBackend::urlRefused(const std::string& url) {
    log("url refused " + url);
}

DeviceInfo SdlBackend::deviceInfo() const {
    DeviceInfo info;
    info.manufacturer = SDL_GetPlatform();
    utsname uts{};
    info.os = uname(&uts) == 0 ? std::string(uts.sysname) + " " + uts.release : info.manufacturer;
    int display = window_ ? std::max(0, SDL_GetWindowDisplayIndex(window_)) : 0;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(display, &mode) == 0) {
        info.screenWidth = mode.w;
        info.screenHeight = mode.h;
    }
    float ddpi = 0;
    info.dpi = SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0
                   ? static_cast<int>(std::lround(ddpi))
                   : 96;
    return info;
}

void SdlBackend::setFullscreen(bool on) {
    if (!window_ || on == fullscreen()) return;
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    if (on) {
        rememberWindowSize();
        // First as large as the display and without a frame, as at a fullscreen start: without a
        // window manager (a kiosk) nobody takes the request itself. SDL keeps a fullscreen
        // window's size as it is, so this comes before.
        SDL_Rect whole{0, 0, windowW_, windowH_};
        SDL_GetDisplayBounds(display, &whole);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, whole.x, whole.y);
        SDL_SetWindowSize(window_, whole.w, whole.h);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowW_, windowH_);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
    redraw_ = true;
}

bool SdlBackend::fullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlBackend::rememberWindowSize() {
    if (!fullscreen()) SDL_GetWindowSize(window_, &windowW_, &windowH_);
    if (windowW_ < WindowMemory::minWidth || windowH_ < WindowMemory::minHeight) return;
    if (!WindowMemory(dataDir_).keep({windowW_, windowH_})) log("window size not kept in " + dataDir_);
}

double SdlBackend::random() {
    return static_cast<double>(rng_() >> 11) * 0x1.0p-53;
}

bool SdlBackend::fit() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    if (w == pixelW_ && h == pixelH_) return false;
    pixelW_ = w;
    pixelH_ = h;
    fit_ = StageFit::of(w, h, stageW_, stageH_);
    // Drawings are asked for at the new pixel size, so they are rasterized afresh on workers.
    drawer_->setScale(fit_.scale);
    return true;
}

void SdlBackend::toStage(double windowX, double windowY, double& x, double& y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    // Window points to drawable pixels (they differ on a dense display), then into the stage.
    fit_.toStage(windowX * pixelW_ / std::max(1, w), windowY * pixelH_ / std::max(1, h), x, y);
}

void SdlBackend::fingerToStage(double fx, double fy, double& x, double& y) const {
    fit_.toStage(fx * pixelW_, fy * pixelH_, x, y);
}

void SdlBackend::setActive(Runtime& runtime, bool active) {
    if (active == active_) return;
    active_ = active;
    if (active) {
        runtime.application().activate();
    } else {
        runtime.application().deactivate();
    }
}

void SdlBackend::handle(Runtime& runtime, const SDL_Event& e) {
    Stage& stage = runtime.stage();
    double now = clock_.nowMs();
    double x = 0, y = 0;
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            setActive(runtime, false);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            setActive(runtime, true);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    setActive(runtime, true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    setActive(runtime, false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (!fullscreen()) SDL_GetWindowSize(window_, &windowW_, &windowH_);
                    fit();
                    redraw_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    fit();
                    redraw_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            toStage(e.button.x, e.button.y, x, y);
            stage.pointerDown(x, y, now, false);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            toStage(e.motion.x, e.motion.y, x, y);
            stage.pointerMove(x, y, now);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            toStage(e.button.x, e.button.y, x, y);
            stage.pointerUp(x, y, now);
            break;
        case SDL_FINGERDOWN: {
            int pointer = fingers_.down(e.tfinger.fingerId);
            fingerToStage(e.tfinger.x, e.tfinger.y, x, y);
            stage.pointerDown(x, y, now, true, pointer);
            break;
        }
        case SDL_FINGERMOTION:
            if (auto pointer = fingers_.find(e.tfinger.fingerId)) {
                fingerToStage(e.tfinger.x, e.tfinger.y, x, y);
                stage.pointerMove(x, y, now, *pointer);
            }
            break;
        case SDL_FINGERUP:
            if (auto pointer = fingers_.up(e.tfinger.fingerId)) {
                fingerToStage(e.tfinger.x, e.tfinger.y, x, y);
                stage.pointerUp(x, y, now, *pointer);
            }
            break;
        case SDL_KEYDOWN: {
            std::string key = keyName(e.key.keysym);
            if (e.key.repeat && key != "backspace") break;
            runtime.application().keyDown(key);
            break;
        }
        case SDL_TEXTINPUT:
            stage.textInput(e.text.text);
            break;
        default:
            break;
    }
}

void SdlBackend::draw(Runtime& runtime, bool whole) {
    if (present_) {
        // Before anything is drawn into the window's pixels: the server has read the last frame.
        std::string why;
        if (!present_->prepare(why)) {
            log("window: presenting through SDL from now on (" + why + ")");
            present_.reset();
            whole = true;
        }
    }
    if (fit()) whole = true;
    const Stage& stage = runtime.stage();
    if (stage.backdrop() != drawnBackdrop_ || stage.backdropOrigin().x != drawnBackdropOrigin_.x ||
        stage.backdropOrigin().y != drawnBackdropOrigin_.y) {
        drawnBackdrop_ = stage.backdrop();
        drawnBackdropOrigin_ = stage.backdropOrigin();
        whole = true;
    }
    // Bars where the window's aspect differs from the stage's, drawn with the whole window; the
    // viewport clips the stage to its own rectangle and moves its origin there.
    SDL_RenderSetViewport(renderer_, nullptr);
    if (whole) {
        drawer_->invalidate();
        if (fit_.x > 0 || fit_.y > 0 || fit_.width < pixelW_ || fit_.height < pixelH_) {
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
            drawBars(stage);
        }
    }
    SDL_Rect view{fit_.x, fit_.y, fit_.width, fit_.height};
    SDL_RenderSetViewport(renderer_, &view);
    drawer_->clear(0xffffff);
    stage.render(*drawer_, DrawState{});
    drawer_->finishFrame();
    if (present_) {
        if (!presentOwn(whole, view)) {
            present_.reset();
            redraw_ = true;  // SDL's own pixels were not drawn: the next frame draws them whole
        }
        return;
    }
    if (whole || !drawer_->damageTracking()) {
        SDL_RenderPresent(renderer_);
        return;
    }
    // The window's pixels are the software renderer's own: only the parts drawn again are sent.
    const std::vector<PixelRect>& damage = drawer_->damage();
    if (damage.empty()) return;
    std::vector<SDL_Rect> rects;
    rects.reserve(damage.size());
    for (const PixelRect& r : damage) rects.push_back({r.x + view.x, r.y + view.y, r.w, r.h});
    SDL_RenderFlush(renderer_);
    if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size())) != 0) {
        SDL_RenderPresent(renderer_);
        redraw_ = true;
    }
}

bool SdlBackend::presentOwn(bool whole, const SDL_Rect& view) {
    SDL_RenderFlush(renderer_);
    std::vector<SDL_Rect> rects;
    if (whole || !drawer_->damageTracking()) {
        rects.push_back({0, 0, pixelW_, pixelH_});
    } else {
        for (const PixelRect& r : drawer_->damage()) rects.push_back({r.x + view.x, r.y + view.y, r.w, r.h});
    }
    std::string why;
    if (present_->present(rects.data(), int(rects.size()), why)) return true;
    log("window: presenting through SDL from now on (" + why + ")");
    return false;
}

void SdlBackend::drawBars(const Stage& stage) {
    const std::shared_ptr<Image>& tile = stage.backdrop();
    if (!tile || fit_.scale <= 0 || (fit_.width >= pixelW_ && fit_.height >= pixelH_)) return;
    const double w = tile->naturalWidth(), h = tile->naturalHeight();
    if (w < 1 || h < 1) return;
    // Stage units across the whole drawable, the stage's origin where the fit puts it.
    const double left = -fit_.x / fit_.scale, top = -fit_.y / fit_.scale;
    const double right = left + pixelW_ / fit_.scale, bottom = top + pixelH_ / fit_.scale;
    const Point origin = stage.backdropOrigin();
    const double firstX = origin.x + std::floor((left - origin.x) / w) * w;
    const double firstY = origin.y + std::floor((top - origin.y) / h) * h;
    for (double y = firstY; y < bottom; y += h) {
        for (double x = firstX; x < right; x += w) {
            drawer_->drawImage(Matrix{1, 0, 0, 1, x - left, y - top}, *tile, 1, std::nullopt);
        }
    }
}

void SdlBackend::wake() {
    // Only the loop's sleep needs breaking; the queue itself is drained by Runtime::pump.
    if (wakeEvent_ == static_cast<Uint32>(-1)) return;
    SDL_Event e{};
    e.type = wakeEvent_;
    SDL_PushEvent(&e);
}

void SdlBackend::run(Runtime& runtime) {
    if (!ok()) return;
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) setActive(runtime, true);
    double lastFrame = -minFrameMs_;
    SDL_Event e;
    bool input = false;  // input was handled since the tree was last looked at
    while (!quit_) {
        while (!quit_ && SDL_PollEvent(&e)) {
            input = input || e.type != wakeEvent_;
            handle(runtime, e);
        }
        if (quit_) break;
        const double beatDue = runtime.nextFrameDueMs();
        runtime.pump();
        if (quit_) break;
        const bool beat = runtime.nextFrameDueMs() != beatDue;

        // While the timeline beats and no tween runs, what timers and workers change between two
        // beats is drawn with the next one (at most a beat later): a frame of its own would cost a
        // wake-up or two (the frame, and the wait for the beat after it). Input is drawn at once,
        // and tweens at the display's rate.
        const bool beats = runtime.needsBeat();
        const bool byBeat = beats && !runtime.tweens().active();
        const bool now = !byBeat || beat || input || redraw_;
        input = false;
        if (now && (redraw_ || DisplayObject::changeSerial() != drawnSerial_)) {
            const double wait = lastFrame + minFrameMs_ - clock_.nowMs();
            if (wait > 0) {
                SDL_Delay(static_cast<Uint32>(std::ceil(wait)));
                // The frame shows the scene as it is when drawn, not as it was before the wait.
                runtime.pump();
                if (quit_) break;
            }
            lastFrame = clock_.nowMs();
            drawnSerial_ = DisplayObject::changeSerial();
            const bool whole = redraw_;
            redraw_ = false;
            draw(runtime, whole);  // blocks until the display's refresh where there is vsync
            releaseFreedMemory();
            if (frameLog_) {
                // The process's CPU time, every thread's (std::clock on POSIX).
                const double cpuMs = 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
                // The share of the stage drawn again, and in how many rectangles.
                double drawn = 0;
                for (const PixelRect& r : drawer_->damage()) drawn += double(r.area());
                drawn /= std::max(1.0, double(fit_.width) * fit_.height);
                std::fprintf(frameLog_, "frame at_ms=%.2f cpu_ms=%.3f drawn=%.2f rects=%zu\n", clock_.nowMs(),
                             cpuMs, drawn, drawer_->damage().size());
                if (clock_.nowMs() >= nextMemoryLineMs_) {
                    nextMemoryLineMs_ = clock_.nowMs() + 1000;
                    logMemory();
                }
                std::fflush(frameLog_);
            }
            continue;
        }

        // Nothing to draw: sleep until input, posted work, the next timer and, while anything
        // animates, the next beat (drawing by the beat, timers due before it run with it).
        double next = beats ? runtime.nextFrameDueMs() : std::numeric_limits<double>::infinity();
        if (auto due = runtime.timers().nextDue(); due && !byBeat) next = std::min(next, *due);
        double timeout = next - clock_.nowMs();
        if (timeout <= 0) continue;
        const bool woke = std::isinf(timeout)
                              ? SDL_WaitEvent(&e) == 1
                              : SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(timeout))) == 1;
        if (!beats) runtime.skipMissedBeats();
        if (woke) {
            input = e.type != wakeEvent_;
            handle(runtime, e);
        }
    }
    setActive(runtime, false);
    // The mixer posts to the runtime, which goes away before this backend: close it now.
    audio_ = std::make_unique<SilentAudio>(audio_->globalVolume());
}

}  // namespace rt
