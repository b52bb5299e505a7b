/*
 * Draws a stage into an in-memory SDL surface and can save that surface as a PNG. Construction
 * builds surface, software renderer and drawer in that order, each relying on the one before, and
 * stops at the first failure with the SDL message kept in error_. After a failure, draw() does
 * nothing and ok() is false.
 */
#include "runtime/backend/headless/OffscreenRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

#include "runtime/display/Stage.h"
#include "runtime/render/SdlRenderer.h"

namespace rt {

OffscreenRenderer::OffscreenRenderer(double stageWidth, double stageHeight, double scale) : scale_(scale) {
    // At least one pixel each way: a side of 1 at scale 0.25 rounds to 0 and is raised to 1.
    int w = std::max(1, static_cast<int>(std::lround(stageWidth * scale)));
    int h = std::max(1, static_cast<int>(std::lround(stageHeight * scale)));
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        error_ = SDL_GetError();
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        error_ = SDL_GetError();
        return;
    }
    drawer_ = std::make_unique<SdlRenderer>(renderer_, scale_);
}

OffscreenRenderer::~OffscreenRenderer() {
    // Torn down in reverse order of creation, since the drawer uses the renderer and the renderer
    // draws on the surface.
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

int OffscreenRenderer::pixelWidth() const {
    return surface_ ? surface_->w : 0;
}
int OffscreenRenderer::pixelHeight() const {
    return surface_ ? surface_->h : 0;
}

unsigned OffscreenRenderer::rastersPending() const {
    return drawer_ ? drawer_->rastersPending() : 0;
}

void OffscreenRenderer::draw(const Stage& stage) {
    if (!renderer_) return;
    drawer_->clear(0xffffff);
    stage.render(*drawer_, DrawState{});
    drawer_->finishFrame();
    // SDL may hold drawing commands back in a batch; presenting carries them out, so the surface
    // has the finished picture before it is read.
    SDL_RenderPresent(renderer_);
}

bool OffscreenRenderer::savePng(const std::string& file, std::string& error) const {
    if (!surface_) {
        error = error_;
        return false;
    }
    if (IMG_SavePNG(surface_, file.c_str()) != 0) {
        error = IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace rt
