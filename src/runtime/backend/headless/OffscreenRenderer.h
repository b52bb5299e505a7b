#pragma once

#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Renderer;

namespace rt {

class Stage;
class SdlRenderer;

// A software SDL renderer over a surface of the stage size times `scale`: the headless frames and
// the driver's screenshots, with no display at all.
class OffscreenRenderer {
  public:
    OffscreenRenderer(double stageWidth, double stageHeight, double scale);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    int pixelWidth() const;
    int pixelHeight() const;

    void draw(const Stage& stage);
    // Drawing rasters asked for by the last draw and not delivered yet.
    unsigned rastersPending() const;
    bool savePng(const std::string& file, std::string& error) const;
    SDL_Surface* surface() const { return surface_; }
    SdlRenderer& renderer() const { return *drawer_; }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> drawer_;
    double scale_;
    std::string error_;
};

}  // namespace rt
