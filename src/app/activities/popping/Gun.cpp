/*
 * Plays a shot as a run of frames and settles its result. The bullet crosses from the muzzle to
 * the balloon column, and checkHit runs on the frame where it arrives. A balloon with the gun's id
 * bursts, while another id jumps to the miss frames. After a burst, a timer leads to fadeComplete,
 * which reports HIT and refills the same balloon from Model::nextPopObj.
 */
#include "app/activities/popping/Gun.h"

#include "app/activities/popping/Balloons.h"
#include "app/activities/popping/Blast.h"
#include "app/activities/popping/GunBody.h"
#include "app/media/SoundPlayer.h"
#include "app/model/Model.h"
#include "app/view/icons/ObjectBox.h"
#include "runtime/app/Runtime.h"
#include "runtime/display/Drawing.h"
#include "runtime/display/TextField.h"

namespace {

constexpr double smallSize = 20, normalSize = 32;
constexpr double fadeSeconds = 0.3;
constexpr double blastFadeSeconds = 2;

// The offset sits on the drawing inside the container, so moving or scaling the container acts
// about its own origin. The miss sign relies on this when it grows.
std::shared_ptr<rt::Container> centred(const char* art, double artX, double artY) {
    auto c = std::make_shared<rt::Container>();
    auto d = rt::Drawing::fromLibrary(art);
    d->setX(artX);
    d->setY(artY);
    c->addChild(d);
    c->setMouseEnabled(false);
    c->setMouseChildren(false);
    return c;
}

}  // namespace

Gun::Gun() : rt::Clip(lastFrame), sound(std::make_shared<SoundPlayer>(SoundGroup::effects)) {
    bg = std::make_shared<GunBody>();
    bg->setName("bg");
    bg->setX(-82);
    bg->setY(-44);
    addChild(bg);
    txt = std::make_shared<rt::TextField>();
    txt->setName("txt");
    txt->setX(-30);
    txt->setY(-20);
    txt->setWidth(60);
    txt->setHeight(40);
    addChild(txt);
    bullet = centred("Assets/Library/Gun_bullet.svg", -12, -12);
    bullet->setName("bullet");
    addChild(bullet);
    miss_ = centred("Assets/Library/Gun_miss.svg", -42, -32);
    miss_->setName("miss");
    miss_->setX(columnX);
    addChild(miss_);

    addFrameScript(1, [this] { stop(); });
    addFrameScript(hitFrame, [this] { checkHit(); });
    addFrameScript(backFrame, [this] { gotoAndStop(1); });
    gotoAndStop(1);
}

void Gun::showFrame(int frame) {
    const bool flying = frame >= 2 && frame <= hitFrame;
    bullet->setVisible(flying);
    // Frame 2 puts the bullet at muzzleX and hitFrame puts it at columnX, with even steps between.
    // On other frames it waits hidden at the muzzle.
    bullet->setX(flying ? muzzleX + (columnX - muzzleX) * (frame - 2) / (hitFrame - 2) : muzzleX);
    bullet->setY(0);
    const bool missing = frame >= missFrame;
    miss_->setVisible(missing);
    if (missing) {
        // Runs from 0 at missFrame to 1 at lastFrame. Halfway, the sign has scale 0.9 and alpha
        // 0.5.
        double t = static_cast<double>(frame - missFrame) / (lastFrame - missFrame);
        miss_->setScaleX(0.6 + 0.6 * t);
        miss_->setScaleY(0.6 + 0.6 * t);
        miss_->setAlpha(1 - t);
    }
}

// Call removeText before a second call, since the earlier box would stay on the gun with txtBox no
// longer pointing to it.
void Gun::addText(const std::string& text, bool small) {
    txtBox = std::make_shared<ObjectBox>();
    txtBox->setName("txtBox");
    txtBox->addText(text, small ? smallSize : normalSize, 0, 0, false, "", Model::language());
    // The box is measured only after its text is set, because centring needs the final size.
    txtBox->setX(-txtBox->width() / 2);
    txtBox->setY(-txtBox->height() / 2 - (small ? 10 : 0));
    addChild(txtBox);
}

void Gun::removeText() {
    if (!txtBox) return;
    removeChild(txtBox.get());
    txtBox.reset();
}

void Gun::checkHit() {
    const int guns = static_cast<int>(Model::totalGuns);
    for (int n = 0; n < guns; ++n) {
        // A gun removed from the game hits nothing.
        rt::Container* game = parent();
        if (!game) return;
        auto balloon = game->child<Balloons>("balloon_" + std::to_string(n));
        // A fading or invisible balloon (one just burst) is neither hit nor missed.
        if (!balloon || !bullet->hitTestObject(*balloon) || !(balloon->alpha() > 0.9)) continue;
        if (id == balloon->id) {
            burst(balloon);
        } else {
            gotoAndPlay(missFrame);
            sound->playSound(Model::getPages("BalloonMiss"));
        }
    }
}

void Gun::burst(const std::shared_ptr<Balloons>& balloon) {
    auto blast = std::make_shared<Blast>();
    addChild(blast);
    // The blast is a child of the gun, as the bullet is, so the bullet's coordinates apply
    // unchanged.
    blast->setX(bullet->x() - 30);
    blast->setY(bullet->y() - blast->height() / 2);
    blast->txt->setText(balloon->txt->text());
    blast->gotoAndStop(balloon->currentFrame());

    sound->playSound(Model::getPages("BalloonPop"));
    fadeBalloon(balloon);

    auto& runtime = rt::Runtime::get();
    blast->setAlpha(0.9);
    runtime.tweens().to(blast, blastFadeSeconds, {.alpha = 0});
    // Weak pointers let the delayed calls find the blast or balloon gone instead of keeping it
    // alive.
    std::weak_ptr<Blast> weakBlast = blast;
    runtime.timers().setTimeout(lifetime(), blastLifeMs, guard([this, weakBlast] {
                                    if (auto b = weakBlast.lock()) removeChild(b.get());
                                }));
    std::weak_ptr<Balloons> weakBalloon = balloon;
    runtime.timers().setTimeout(lifetime(), hitDelayMs,
                                guard([this, weakBalloon] { fadeComplete(weakBalloon); }));
}

void Gun::fadeBalloon(const std::shared_ptr<Balloons>& balloon) {
    // Movement stops first, since onEntering would otherwise change y while the tween is driving
    // it. A balloon at (300, 200) ends at (340, 250).
    balloon->isMoving = false;
    balloon->setScaleX(1);
    balloon->setScaleY(1);
    balloon->setAlpha(1);
    rt::Runtime::get().tweens().to(
        balloon, fadeSeconds,
        {.x = balloon->x() + 40, .y = balloon->y() + 50, .scaleX = 0.3, .scaleY = 0.3, .alpha = 0});
}

void Gun::fadeComplete(const std::weak_ptr<Balloons>& weakBalloon) {
    // Sent before the parent check, because a listener may end the game and take the gun off the
    // board.
    dispatchEvent(HIT);
    // Once the game is over the gun is off the board and the score is final: nothing to refill.
    if (!parent()) return;
    auto balloon = weakBalloon.lock();
    if (!balloon) return;
    balloon->setScaleX(1);
    balloon->setScaleY(1);
    balloon->isMoving = true;
    // The old picture must go first: addText replaces picBox without removing its box, and leaves
    // it untouched when it shows a name.
    balloon->removeText();
    balloon->addText(Model::nextPopObj);
}
