#pragma once

#include <optional>

#include "runtime/display/Geometry.h"

namespace rt {

class Image;
class Drawing;
class TextField;
class Container;
struct DrawState;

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
    virtual void drawDrawing(const Matrix& matrix, const Drawing& drawing, double alpha,
                             std::optional<Color> tint) = 0;
    virtual void drawText(const Matrix& matrix, const TextField& field, double alpha,
                          std::optional<Color> tint) = 0;
    // Shows a still layer's children from a picture composed once; false when this renderer
    // cannot, and the caller draws them one by one.
    virtual bool drawCached(const Container&, const DrawState&) { return false; }
};

}  // namespace rt
