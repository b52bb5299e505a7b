#pragma once

#include <cstdint>

#include "runtime/core/Geometry.h"

namespace rt {

class Renderer;
struct DrawState;

// A still part of the tree that a renderer may show from one picture composed once (a container
// with cacheAsBitmap), and compose again when its key changes.
class Layer {
  public:
    // Its contents' bounds in its own coordinates.
    virtual Rect layerBounds() const = 0;
    // Changes whenever anything inside it changes.
    virtual std::uint64_t cacheKey() const = 0;
    // Draws what it holds, one by one.
    virtual void drawLayer(Renderer& renderer, const DrawState& state) const = 0;

  protected:
    ~Layer() = default;
};

}  // namespace rt
