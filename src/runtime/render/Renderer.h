#pragma once

#include <memory>
#include <optional>

#include "runtime/core/Geometry.h"

namespace rt {

class Image;
class Layer;
class SvgDocument;
class TextSource;

// What a parent hands down when drawing: the concatenated transform to stage pixels, the combined
// alpha and the nearest tint.
struct DrawState {
    Matrix matrix;
    double alpha = 1;
    std::optional<Color> tint;
};

// Draws primitives in stage coordinates through `matrix` (the object's concatenated transform);
// the renderer itself applies the stage-to-pixel scale. One implementation over SDL_Renderer serves
// the window and the headless software target alike.
class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void fillRect(const Matrix& matrix, const Rect& rect, Color color, double alpha,
                          double cornerRadius) = 0;
    virtual void drawImage(const Matrix& matrix, const Image& image, double alpha,
                           std::optional<Color> tint) = 0;
    // An SVG document shown `width` x `height` stage pixels from the origin.
    virtual void drawDrawing(const Matrix& matrix, const std::shared_ptr<SvgDocument>& document, double width,
                             double height, double alpha, std::optional<Color> tint) = 0;
    virtual void drawText(const Matrix& matrix, const TextSource& field, double alpha,
                          std::optional<Color> tint) = 0;
    // Shows a still layer's contents from a picture composed once; false when this renderer
    // cannot, and the caller draws them one by one.
    virtual bool drawCached(const Layer&, const DrawState&) { return false; }
};

}  // namespace rt
