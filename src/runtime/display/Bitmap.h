#pragma once

#include <memory>

#include "runtime/display/DisplayObject.h"

namespace rt {

class Image;

// A decoded bitmap picture (PNG, JPEG) at its natural size: one picture pixel is one stage pixel.
class Bitmap : public DisplayObject {
  public:
    explicit Bitmap(std::shared_ptr<Image> image = {});
    void setImage(std::shared_ptr<Image> image);
    const std::shared_ptr<Image>& image() const { return image_; }
    // Natural size in pixels.
    int imageWidth() const;
    int imageHeight() const;

    Rect contentBounds() const override;
    void draw(Renderer& renderer, const DrawState& state) const override;

  private:
    std::shared_ptr<Image> image_;
};

}  // namespace rt
