/*
 * Builds a balloon, moves it up on each frame event and fills it with a picture or a name. addText
 * picks the filling by the content's mode, and a picture joins the balloon only when its ADDED
 * event arrives. Gun works on the same state: it turns isMoving off for a burst and on again when
 * it refills the balloon, and onEntering later brings the faded balloon back into view.
 */
#include "app/activities/popping/Balloons.h"

#include <algorithm>

#include "app/model/Model.h"
#include "app/utils/Randomizer.h"
#include "app/view/icons/ObjectBox.h"
#include "runtime/display/Drawing.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"

namespace {
constexpr double letterPictureSize = 100;
constexpr double wordPictureSize = 80;
}  // namespace

Balloons::Balloons() : rt::Clip(colours) {
    for (int i = 0; i < colours; ++i)
        faces_[i] =
            addChild(rt::Drawing::fromLibrary("Assets/Library/Balloons_" + std::to_string(i + 1) + ".svg"));
    txt = std::make_shared<rt::TextField>();
    txt->setName("txt");
    txt->setFont(ObjectBox::fontFor(Model::language()));
    txt->setSize(30);
    txt->setBold(true);
    txt->setColor(0x3d2b1f);
    txt->setAlign(rt::TextField::Align::center);
    txt->setX(10);
    txt->setY(60);
    txt->setWidth(120);
    txt->setHeight(60);
    addChild(txt);
    gotoAndStop(1);
    frameListener_ = addEventListener(rt::Event::ENTER_FRAME, guard([this](rt::Event&) { onEntering(); }));
}

void Balloons::showFrame(int frame) {
    for (int i = 0; i < colours; ++i) faces_[i]->setVisible(frame == i + 1);
}

void Balloons::addText(pugi::xml_node letter) {
    const std::string mode = Model::text(Model::find("BalloonValues"), "Display");
    std::string picture;
    double size = 0;
    if (mode == "#Letter.ImageUrl#") {
        picture = Model::text(letter, "ImageUrl");
        size = letterPictureSize;
    } else if (mode == "#Word.ImageUrl#") {
        auto words = Model::children(letter.child("Words"), "Word");
        auto pick = static_cast<std::size_t>(Randomizer::getRandom(0, static_cast<double>(words.size()) - 1));
        // A letter without words reads an empty picture name, which the box logs as missing.
        if (pick < words.size()) picture = Model::text(words[pick], "ImageUrl");
        size = wordPictureSize;
    } else {
        txt->setText(Model::text(letter, "Name"));
        return;
    }
    txt->setText("");
    auto box = std::make_shared<ObjectBox>();
    // Set before the load starts, so that the handler can tell the current box from one that a
    // refill has replaced.
    picBox = box;
    box->setName("picBox");
    // The box owns this listener, so capturing a shared pointer to the box would keep it alive
    // through itself.
    std::weak_ptr<ObjectBox> weak = box;
    box->addEventListener(ObjectBox::ADDED, guard([this, weak](rt::Event&) {
                              auto shown = weak.lock();
                              // A refill may have replaced the box while its picture was loading.
                              if (!shown || shown != picBox) return;
                              shown->setX((artWidth - shown->width()) / 2);
                              // A box measuring 100 by 100 lands at x 20 and y 40.
                              shown->setY((artHeight - shown->height()) / 2 - 10);
                              addChild(shown);
                          }));
    box->addImage(picture, "", "", 0, size, size, false, true);
}

void Balloons::removeText() {
    if (!picBox) return;
    removeChild(picBox.get());
    picBox.reset();
}

void Balloons::stopBalloons() {
    if (frameListener_ != 0) removeEventListener(frameListener_);
    frameListener_ = 0;
}

// If the stage bounds are 600 high and the lowest balloon is at y 750, the result is 750; with no
// balloon beyond 600 it is 600.
double Balloons::getLastY() const {
    double lowest = 0;
    if (rt::Stage* s = stage()) lowest = s->getBounds(s).h;
    if (auto* p = parent()) {
        const int guns = static_cast<int>(Model::totalGuns);
        for (int n = 0; n < guns; ++n) {
            if (auto sibling = p->getChildByName("balloon_" + std::to_string(n)))
                lowest = std::max(lowest, sibling->y());
        }
    }
    return lowest;
}

void Balloons::onEntering() {
    if (!isMoving) return;
    // Kept from the first moving frame, because a burst shifts x and the column must be known
    // afterwards.
    if (!firstX_) firstX_ = x();
    setY(y() - risePerFrame);
    // A burst leaves alpha at 0 and x 40 to the right, and Gun's refill restores neither. The
    // balloon therefore rises unseen until it passes the top, where both are put back.
    if (y() < -height()) {
        setAlpha(1);
        setX(*firstX_);
        setY(getLastY());
    }
}
