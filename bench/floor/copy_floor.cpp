// The least a frame can cost in a window of the app's size on this machine: a bare SDL program
// that opens a window as the app does (portrait, 92 % of the display's usable height, SDL's
// software renderer drawing into the window's own memory) and each frame clears it, copies one
// window-sized picture over it and presents. The real-window benchmarks print their figures
// against these. Prints "window=WxH copy_ms=C blend_ms=B" (CPU per frame, this process alone).
// Usage: abcplay-copy-floor [FRAMES] (default 240 of each kind).

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double cpuMs() {
    return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// CPU per frame over `frames` frames paced at 60 a second, copying `picture` with `mode`.
double measure(SDL_Renderer* renderer, SDL_Texture* picture, SDL_BlendMode mode, int frames) {
    SDL_SetTextureBlendMode(picture, mode);
    double spent = 0;
    for (int i = 0; i < frames; ++i) {
        const Uint64 start = SDL_GetTicks64();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        const double before = cpuMs();
        SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, picture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        spent += cpuMs() - before;
        const Uint64 took = SDL_GetTicks64() - start;
        if (took < 16) SDL_Delay(static_cast<Uint32>(16 - took));
    }
    return spent / frames;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 240;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no video: %s\n", SDL_GetError());
        return 2;
    }
    SDL_Rect usable{0, 0, 800, 1000};
    SDL_GetDisplayUsableBounds(0, &usable);
    int h = static_cast<int>(usable.h * 0.92), w = static_cast<int>(h / (5.0 / 3.0));
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("copy floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
        return 2;
    }
    SDL_GetRendererOutputSize(renderer, &w, &h);
    // A picture with some colour in it and alpha below 255 in places, so that blending does work.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<Uint32*>(surface->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[y * (surface->pitch / 4) + x] =
                (Uint32((x ^ y) & 0xff) << 24) | Uint32(x * 255 / w) << 16 | Uint32(y * 255 / h) << 8 | 0x80;
    SDL_Texture* picture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    measure(renderer, picture, SDL_BLENDMODE_NONE, 30);  // the window mapped, caches warm
    const double copy = measure(renderer, picture, SDL_BLENDMODE_NONE, frames);
    const double blend = measure(renderer, picture, SDL_BLENDMODE_BLEND, frames);
    std::printf("window=%dx%d copy_ms=%.2f blend_ms=%.2f\n", w, h, copy, blend);
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
