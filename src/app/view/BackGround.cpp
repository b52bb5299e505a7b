#include "app/view/BackGround.h"

#include <cmath>

#include "app/utils/Device.h"
#include "runtime/app/Runtime.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Stage.h"
#include "runtime/io/ImageLoader.h"
#include "runtime/render/Image.h"

namespace {

// A tile narrower or lower than this (in stage pixels) is first repeated into one picture at
// least this large, so a tiny picture covers the stage with a few dozen tiles, not millions.
constexpr double minTileSide = 128;

}  // namespace

void BackGround::init(const std::string& path) {
    path_ = path;
    // The tiles never move: the renderer composes them once instead of every frame.
    setCacheAsBitmap(true);
    nextX_ = -100;
    nextY_ = -100;
    loader_ = std::make_shared<rt::ImageLoader>();
    loader_->addEventListener(rt::Event::COMPLETE, guard([this](rt::Event&) { tileLoaded(); }));
    loader_->addEventListener(
        rt::Event::IO_ERROR, guard([this](rt::Event& e) {
            rt::Runtime::get().log("Background picture not loaded: " + path_ + " " + e.data);
        }));
    // Every screen shows it: one decode while any shows it.
    loader_->load(path_, true);
}

void BackGround::tileLoaded() {
    std::shared_ptr<rt::Image> picture = loader_->image();
    // Every tile shows the same picture: one decode serves them all.
    loader_.reset();
    if (!picture || picture->naturalWidth() <= 0 || picture->naturalHeight() <= 0) return;
    const int columns = static_cast<int>(std::ceil(minTileSide / picture->naturalWidth()));
    const int rows = static_cast<int>(std::ceil(minTileSide / picture->naturalHeight()));
    if (columns > 1 || rows > 1) {
        if (auto bigger = rt::Image::repeated(*picture, columns, rows)) picture = bigger;
    }
    const double w = picture->naturalWidth(), h = picture->naturalHeight();
    // A window wider than the stage shows the same tiles beside it, lined up with these.
    if (rt::Runtime::exists()) rt::Runtime::get().stage().setBackdrop(picture, {nextX_, nextY_});
    // Row by row until the stage is covered; the count is bounded by the minimum tile side.
    while (nextY_ < Device::Height) {
        auto tile = std::make_shared<rt::Bitmap>(picture);
        tile->setX(nextX_);
        tile->setY(nextY_);
        addChild(tile);
        nextX_ = tile->x() + w;
        if (nextX_ >= Device::Width) {
            nextX_ = -100;
            nextY_ = tile->y() + h;
        }
    }
    covered_ = true;
    dispatchEvent(rt::Event::COMPLETE);
}
