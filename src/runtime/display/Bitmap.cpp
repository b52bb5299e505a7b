/*
 * Shows one shared picture as a display object, and measures zero and draws nothing while it has
 * none.
 */
#include "runtime/display/Bitmap.h"

#include <cmath>

#include "runtime/render/Image.h"
#include "runtime/render/Renderer.h"

namespace rt {

Bitmap::Bitmap(std::shared_ptr<Image> image) : image_(std::move(image)) {}

void Bitmap::setImage(std::shared_ptr<Image> image) {
    // Setting the same picture again reports no change.
    if (image == image_) return;
    image_ = std::move(image);
    changed();
}

int Bitmap::imageWidth() const {
    // Rounded to whole pixels, 10.5 giving 11, whereas contentBounds keeps the fraction.
    return image_ ? static_cast<int>(std::lround(image_->naturalWidth())) : 0;
}
int Bitmap::imageHeight() const {
    return image_ ? static_cast<int>(std::lround(image_->naturalHeight())) : 0;
}

Rect Bitmap::contentBounds() const {
    if (!image_) return {};
    return {0, 0, image_->naturalWidth(), image_->naturalHeight()};
}

void Bitmap::draw(Renderer& renderer, const DrawState& state) const {
    if (image_) renderer.drawImage(state.matrix, *image_, state.alpha, state.tint);
}

}  // namespace rt
