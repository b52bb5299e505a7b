#include "app/view/Screen.h"

#include "app/model/Model.h"
#include "app/view/BackGround.h"

std::shared_ptr<BackGround> Screen::addBackground() {
    auto tiles = std::make_shared<BackGround>();
    addChild(tiles);
    tiles->addEventListener(rt::Event::COMPLETE, guard([this](rt::Event&) { dispatchEvent(COVERED); }));
    tiles->init(Model::imgPath + Model::rootText("AppBackgroundImage"));
    background_ = tiles;
    return tiles;
}

bool Screen::coversStage() const {
    return background_ && background_->coversStage();
}
