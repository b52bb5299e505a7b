#include "app/view/BackGround.h"

#include "app/utils/Device.h"
#include "runtime/app/Runtime.h"
#include "runtime/display/Bitmap.h"
#include "runtime/io/ImageLoader.h"

void BackGround::init(const std::string& path) {
    path_ = path;
    nextX_ = -100;
    nextY_ = -100;
    loadTile();
}

void BackGround::loadTile() {
    loader_ = std::make_shared<rt::ImageLoader>();
    loader_->addEventListener(rt::Event::COMPLETE, guard([this](rt::Event&) { tileLoaded(); }));
    loader_->addEventListener(
        rt::Event::IO_ERROR, guard([this](rt::Event& e) {
            rt::Runtime::get().log("Background picture not loaded: " + path_ + " " + e.data);
        }));
    loader_->load(path_);
}

void BackGround::tileLoaded() {
    auto tile = std::make_shared<rt::Bitmap>(loader_->image());
    tile->setX(nextX_);
    tile->setY(nextY_);
    addChild(tile);
    const double w = tile->width(), h = tile->height();
    // An empty picture would never fill the stage.
    if (w <= 0 || h <= 0) return;
    nextX_ = tile->x() + w;
    if (nextX_ >= Device::Width) {
        nextX_ = -100;
        nextY_ = tile->y() + h;
    }
    if (nextY_ < Device::Height) loadTile();
}
