/*
 * Keeps a list of filled rectangles, reports their union as the content bounds and paints them
 * through the renderer, tinted where a tint applies.
 */
#include "runtime/display/Shape.h"

#include "runtime/render/Renderer.h"

namespace rt {

namespace {
Color multiply(Color c, Color tint) {
    // Each channel is scaled by the tint's share of 255 and rounded down: 0x80 with 0x80 gives 128
    // * 128 / 255 = 64, and white gives the tint itself.
    auto ch = [](Color v, int shift) { return (v >> shift) & 0xff; };
    Color r = ch(c, 16) * ch(tint, 16) / 255, g = ch(c, 8) * ch(tint, 8) / 255,
          b = ch(c, 0) * ch(tint, 0) / 255;
    return (r << 16) | (g << 8) | b;
}
}  // namespace

void Shape::fillRect(Rect rect, Color color, double alpha, double cornerRadius) {
    fills_.push_back({rect, color, alpha, cornerRadius});
    changed();
}

void Shape::clear() {
    // Clearing an empty shape changes nothing visible, so no redraw is requested.
    if (fills_.empty()) return;
    fills_.clear();
    changed();
}

Rect Shape::contentBounds() const {
    Rect r;
    for (const Fill& f : fills_) r = r.united(f.rect);
    return r;
}

void Shape::draw(Renderer& renderer, const DrawState& state) const {
    for (const Fill& f : fills_) {
        Color c = state.tint ? multiply(f.color, *state.tint) : f.color;
        renderer.fillRect(state.matrix, f.rect, c, state.alpha * f.alpha, f.cornerRadius);
    }
}

}  // namespace rt
