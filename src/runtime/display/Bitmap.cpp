#include "runtime/display/Bitmap.h"

#include "runtime/render/Image.h"
#include "runtime/render/Renderer.h"

namespace rt {

Bitmap::Bitmap(std::shared_ptr<Image> image) : image_(std::move(image)) {}

void Bitmap::setImage(std::shared_ptr<Image> image) {
    if (image == image_) return;
    image_ = std::move(image);
    markChanged();
}

int Bitmap::imageWidth() const {
    return image_ ? image_->width() : 0;
}
int Bitmap::imageHeight() const {
    return image_ ? image_->height() : 0;
}

Rect Bitmap::contentBounds() const {
    return {0, 0, static_cast<double>(imageWidth()), static_cast<double>(imageHeight())};
}

void Bitmap::draw(Renderer& renderer, const DrawState& state) const {
    if (image_) renderer.drawImage(state.matrix, *image_, state.alpha, state.tint);
}

}  // namespace rt
