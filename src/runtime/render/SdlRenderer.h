#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/render/DamageRegion.h"
#include "runtime/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Rect;
struct SDL_Texture;

namespace rt {

// The Renderer over an SDL_Renderer: the window's, or a software one on an SDL_Surface for
// headless runs. Stage coordinates are multiplied by `scale` to give physical pixels. Drawings
// are rasterized on workers at the pixel size they are shown and kept in a memory-capped cache;
// text is shaped with SDL_ttf at its pixel size and re-rendered only when the field changes.
//
// A frame is first recorded as a list of copies and fills, then compared with the frame before:
// on a target that keeps its pixels between frames (software ones), only the parts where the two
// differ are drawn again, clipped to a few rectangles, and the rest of the target stays as it was.
class SdlRenderer : public Renderer {
  public:
    SdlRenderer(SDL_Renderer* renderer, double scale);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    SDL_Renderer* sdlRenderer() const { return renderer_; }
    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }
    // Upper bound for cached drawing rasters, in bytes; unless given, three times the target's
    // pixels (at least 16 MB, at most 128 MB). Rasters the last frame drew are kept over it;
    // within it, those none of the last 1800 frames drew go.
    void setRasterBudget(std::size_t bytes);
    std::size_t rasterBudget() const;
    std::size_t rasterBytes() const;
    // Of those, the bytes still held as pixels in memory besides their textures.
    std::size_t rasterPixelBytes() const;
    // Of those, the bytes of the rasters drawn in the last frame.
    std::size_t rasterShownBytes() const;
    // Rasters asked for and not yet delivered, and drawings of the last frame that wait for their
    // size to hold to ask for theirs (the next frame does).
    unsigned rastersPending() const;

    // Starts a frame filled with `color` in the viewport (the whole target when there is none).
    // The fill is left out where the first thing drawn is opaque and covers it all. What is drawn
    // from here on is recorded, and drawn by finishFrame().
    void clear(Color color);
    // Ends the frame: draws what changed since the last one (all of it when the frame is whole).
    void finishFrame();
    // The target's pixels were lost or drawn over by someone else: the next frame is whole.
    void invalidate();
    // Whether frames are drawn only where they changed; off, every frame is whole. On by default
    // for software renderers, which keep their pixels; never for others.
    void setDamageTracking(bool on);
    bool damageTracking() const;
    // What the last frame drew, in viewport pixels: all of the viewport when it was whole, nothing
    // when it showed what the one before showed.
    const std::vector<PixelRect>& damage() const;
    bool frameWhole() const;

    void fillRect(const Matrix& matrix, const Rect& rect, Color color, double alpha,
                  double cornerRadius) override;
    void drawImage(const Matrix& matrix, const Image& image, double alpha,
                   std::optional<Color> tint) override;
    void drawDrawing(const Matrix& matrix, const std::shared_ptr<SvgDocument>& document, double width,
                     double height, double alpha, std::optional<Color> tint) override;
    void drawText(const Matrix& matrix, const TextSource& field, double alpha,
                  std::optional<Color> tint) override;
    bool drawCached(const Layer& layer, const DrawState& state) override;
    // Composed still layers held now, and their textures' bytes.
    unsigned cachedLayers() const;
    std::size_t layerBytes() const;

  private:
    struct Command;
    // Whether something of `serial` was shown at w x h in one of the last few frames (and notes
    // that it is now): a size that holds, against one a tween changes at every frame.
    bool sizeHolds(std::uint64_t serial, int w, int h);
    // Records `command`, or runs it at once while composing a layer or outside a frame.
    void emit(Command&& command);
    void run(const Command& command);
    // Emits a copy of a picture's texture (`width` x `height`, 0 for the picture as it is) tile
    // run by tile run, as its coverage has them: one to one, or scaled from the nearest pixel.
    void emitCovered(Command&& copy, const Image& image, int width, int height);
    // Turns `texture`, shown w x h, by `angle` degrees (and flips it) into a square texture of its
    // own, kept in turns_ under `image`; false when it cannot.
    bool turn(SDL_Texture* texture, int w, int h, double angle, int flip, std::uint64_t image);
    // The frame's fill, unless `covers` (an opaque copy about to be made) hides all of it.
    void paintPendingFill(const SDL_Rect* covers);
    void drawTexture(const Matrix& matrix, const Image& image, const Rect& local, double alpha,
                     std::optional<Color> tint);
    SDL_Renderer* renderer_;
    double scale_;
    std::optional<Color> pendingFill_;
    bool software_ = false;  // SDL's software renderer, which scales at every copy
    struct Rasters;
    std::shared_ptr<Rasters> rasters_;
    struct Texts;
    std::unique_ptr<Texts> texts_;
    struct Layers;
    std::unique_ptr<Layers> layers_;
    struct Frame;
    std::unique_ptr<Frame> frame_;
    struct Turns;
    std::unique_ptr<Turns> turns_;
};

}  // namespace rt
