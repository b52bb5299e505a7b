/*
 * Runs the popping screen from intro to game to result, and back to the game on replay. The play
 * icon or replay calls initGame, which reads the settings, deals the letters through handOut_ and
 * builds guns and balloons in matching pairs. A tap or key plays a gun; its HIT event comes back
 * to onHit, which scores and gives the gun its next letter. The timer's OVER event ends the game
 * through showResult. Speech, game music and result sounds share snd, while shots use snd2 and the
 * intro music bgSnd.
 */
#include "app/activities/popping/PopView.h"

#include <algorithm>
#include <cmath>

#include "app/activities/popping/Balloons.h"
#include "app/activities/popping/CountDownTimer.h"
#include "app/activities/popping/Gun.h"
#include "app/activities/popping/GunBody.h"
#include "app/activities/popping/PlayIcon.h"
#include "app/activities/popping/PopBoard.h"
#include "app/library/AppLogo.h"
#include "app/library/CloseBtn.h"
#include "app/library/HelpButton.h"
#include "app/library/VolumeToggleButton.h"
#include "app/media/SoundPlayer.h"
#include "app/model/Model.h"
#include "app/utils/Device.h"
#include "app/utils/LetterKeys.h"
#include "app/utils/Randomizer.h"
#include "app/view/AlertView.h"
#include "app/view/BackGround.h"
#include "app/view/icons/ObjectBox.h"
#include "runtime/display/Drawing.h"
#include "runtime/display/TextField.h"

namespace {

constexpr double introMusicVolume = 0.2;
// The result card of the board (x 30..570); the banner keeps its margin inside it.
constexpr double cardInset = 30;
// Where the board's header lies on the 1000 px stage, below the logo.
constexpr double boardHeaderY = 100;

}  // namespace

PopView::PopView()
    : snd(std::make_shared<SoundPlayer>()),
      snd2(std::make_shared<SoundPlayer>(SoundGroup::effects)),
      bgSnd(std::make_shared<SoundPlayer>(SoundGroup::music)) {
    background_ = addBackground();

    appLogo = addLogo(1, 0, 50);

    gameBg = std::make_shared<PopBoard>();
    gameBg->setName("gameBg");
    // The board is drawn for the 1000 px stage: a lower one shows it whole, smaller and centred,
    // its header still under the logo.
    if (Device::Height > 0 && Device::Height < Device::designHeight) {
        // On a stage 600 wide and 800 high the scale is 0.8, x is 60 and y is 20. A header at 100
        // on the board then lands at 20 + 80 = 100, where it was at full size.
        const double scale = Device::Height / Device::designHeight;
        gameBg->setScaleX(scale);
        gameBg->setScaleY(scale);
        gameBg->setX(Device::Width * (1 - scale) / 2);
        gameBg->setY(boardHeaderY * (1 - scale));
    }
    addChild(gameBg);
    closeBtn = std::make_shared<CloseBtn>();
    closeBtn->setName("closeBtn");
    addChild(closeBtn);
    Model::align(*closeBtn, "right", "top", -5, 5);
    closeBtn->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) { showExitConfirmation(); }));

    gameBg->helpBtn->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) {
                                          snd->playSound(Model::getPages("PoppingGameInstructions"));
                                      }));
    gameBg->playIcon->gotoAndStop(1);
    gameBg->playIcon->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) { initGame(); }));
    // Stays disabled until endIntro, since the music it switches starts only then.
    gameBg->volToggleBtn->enabled = false;
    gameBg->volToggleBtn->addEventListener(ToggleButton::CLICKED,
                                           guard([this](rt::Event&) { onVolToggle(); }));
    gameBg->timer->addEventListener(CountDownTimer::OVER, guard([this](rt::Event&) { timeOver(); }));
    gameBg->replayBtn->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) { replay(); }));
    gameBg->exitBtn->addEventListener(rt::Event::CLICK,
                                      guard([this](rt::Event&) { showExitConfirmation(); }));

    snd->playSound(Model::getPages("PoppingGameHeader") + "," + Model::getPages("PoppingGameIntroductory"));
    // The id is kept so that the listener can be removed: snd also plays the help, game and result
    // sounds, and the end of one of those must not start the intro music again.
    introEnd_ = snd->addEventListener(SoundPlayer::FINISH, guard([this](rt::Event&) { endIntro(); }));

    // The shell drops a closed screen; whatever still runs here stops with its removal.
    addEventListener(rt::Event::REMOVED_FROM_STAGE, guard([this](rt::Event& e) {
                         // Only the screen's own removal counts; an event whose target is a child,
                         // such as a gun taken off at the end of a game, is ignored.
                         if (e.target() == this) silence();
                     }));
}

PopView::~PopView() = default;

// Back first answers an open exit question with no, and opens the question only if there was none
// to answer. It reports the press as handled either way.
bool PopView::onBack() {
    if (!answerExitDialogNo()) showExitConfirmation();
    return true;
}

// ---- intro -------------------------------------------------------------------------------------

void PopView::endIntro() {
    // Removed before anything else, so the intro ends only once even if the help speech is played
    // afterwards.
    if (introEnd_ != 0) snd->removeEventListener(introEnd_);
    introEnd_ = 0;
    gameBg->playIcon->gotoAndPlay(2);
    gameBg->volToggleBtn->enabled = true;
    playIntroMusic();
}

void PopView::playIntroMusic() {
    bgSnd->playSound(Model::getPages("LoopMusicPoppingIntro"), true);
    bgSnd->setVolume(introMusicVolume);
}

void PopView::onVolToggle() {
    // Selected means the music is off; switching back starts it again through playIntroMusic,
    // which also restores the low volume.
    if (gameBg->volToggleBtn->selected()) {
        bgSnd->stopSound();
    } else {
        playIntroMusic();
    }
}

// ---- game --------------------------------------------------------------------------------------

void PopView::initGame() {
    // Serves both the first game and each replay. The play icon can be tapped while the intro
    // speech is still running, so the speech and its FINISH listener are both dropped before snd
    // takes over the game music.
    snd->stopSound();
    bgSnd->stopSound();
    if (introEnd_ != 0) snd->removeEventListener(introEnd_);
    introEnd_ = 0;
    over_ = false;

    score = 0;
    gameBg->gotoAndStop(PopBoard::game);
    Model::showText(*gameBg->scoreTxt, Model::digits(0));

    const int letters = static_cast<int>(Model::letterGameList.size());
    const auto settings = LetterHandOut::playableSettings(letters, [this](const std::string& line) {
        // Settings are read at every start; a replay does not repeat the same complaint.
        if (reported_.insert(line).second) Model::track(line);
    });
    gameBg->timer->startTimer(settings.time);
    snd->playSound(Model::getPages("LoopMusicPopping"), true);

    totalGuns = settings.guns;
    // Must come before generateGuns and generateballoons, which both read the shuffled order. The
    // colours are numbered from 1 because the frames of GunBody are.
    handOut_.newGame(letters, totalGuns);
    randColors = Randomizer::getRandomNumbers(maxGuns, 1);
    Model::totalGuns = totalGuns;

    // The balloons are added second and so start above the guns. The loop below moves each gun to
    // the last balloon's index; taking the gun out from beneath shifts that balloon down by one,
    // which leaves the gun just above it.
    generateGuns();
    generateballoons();
    // A miss is drawn by its gun over the balloon it struck: the guns go above the balloons.
    if (!balloons.empty())
        for (const auto& gun : guns) setChildIndex(gun.get(), getChildIndex(balloons.back().get()));
    dispatchEvent(START_CLICK);
}

// The position goes through the shuffled order to reach an entry of the letter list. A gun that
// already carries a letter needs removeText first, as onHit does.
void PopView::showLetter(Gun& gun, int position) {
    pugi::xml_node letter = Model::letterGameList[static_cast<std::size_t>(handOut_.letterAt(position))];
    const std::string displayName = Model::text(letter, "DisplayName");
    if (Model::isNonDevnagari(displayName)) {
        gun.addText(displayName, true);
    } else {
        gun.addText(Model::text(letter, "Description"));
    }
}

void PopView::generateGuns() {
    guns.clear();
    // With a height of 1000 and 5 guns the gap is 125, so the guns stand at 300, 425, 550, 675 and
    // 800.
    gunGaps = Device::Height / (totalGuns + 3);
    for (int n = 0; n < totalGuns; ++n) {
        auto gun = std::make_shared<Gun>();
        gun->id = n;
        // id ties the gun to its balloon for the whole game, while rid is the order position of
        // the letter it carries and changes with each burst.
        gun->rid = n;
        gun->setName("gun_" + std::to_string(n));
        gun->bg->gotoAndStop(randColors[static_cast<std::size_t>(n)]);
        showLetter(*gun, n);
        gun->setMouseChildren(false);
        gun->setX(Device::Width - 50);
        gun->setY(n * gunGaps + 300);
        addChild(gun);
        const auto index = static_cast<std::size_t>(n);
        gun->addEventListener(rt::Event::CLICK, guard([this, index](rt::Event&) { onGunTap(index); }));
        // The raw pointer is only compared in onHit, never followed. Capturing the shared pointer
        // instead would let the gun's own listener keep it alive.
        gun->addEventListener(Gun::HIT,
                              guard([this, index, raw = gun.get()](rt::Event&) { onHit(index, raw); }));
        guns.push_back(gun);
    }
}

void PopView::generateballoons() {
    balloons.clear();
    // Each balloon takes a different slot, so no two start at the same height.
    std::vector<int> slots = Randomizer::getRandomNumbers(totalGuns - 1);
    for (int n = 0; n < totalGuns; ++n) {
        auto balloon = std::make_shared<Balloons>();
        balloon->id = n;
        balloon->setName("balloon_" + std::to_string(n));
        balloon->gotoAndStop(static_cast<int>(Randomizer::getRandom(1, Balloons::colours)));
        // Balloon n takes the same order position as gun n, which makes their letters match at the
        // start.
        balloon->addText(Model::letterGameList[static_cast<std::size_t>(handOut_.letterAt(n))]);
        balloon->setX(10);
        // All start below the stage, two balloon heights apart: with a stage of 1000 and balloons
        // 150 high, slots 0, 1 and 2 give 1100, 1400 and 1700.
        balloon->setY(slots[static_cast<std::size_t>(n)] * balloon->height() * 2 + Device::Height + 100);
        addChild(balloon);
        balloons.push_back(balloon);
    }
}

bool PopView::onTyped(const std::string& typed) {
    std::vector<pugi::xml_node> carried;
    for (std::size_t n = 0; n < guns.size(); ++n) {
        const auto at = static_cast<std::size_t>(handOut_.letterAt(static_cast<int>(n)));
        carried.push_back(at < Model::letterGameList.size() ? Model::letterGameList[at] : pugi::xml_node());
    }
    const int n = LetterKeys::find(carried, typed);
    if (n < 0) return false;
    const auto& gun = guns[static_cast<std::size_t>(n)];
    // The guns vector keeps its guns after the result has taken them off the screen, so the stage
    // test stops a key from firing them then.
    if (gun->visible() && gun->stage()) onGunTap(static_cast<std::size_t>(n));
    return true;
}

void PopView::onGunTap(std::size_t n) {
    if (n >= guns.size()) return;
    Gun& gun = *guns[n];
    // Frame 1 is the resting frame. A gun still playing its shot ignores further taps, so one shot
    // cannot be restarted halfway.
    if (gun.currentFrame() != 1) return;
    gun.gotoAndPlay(2);
    snd2->playSound(Model::getPages("whoosh"));
}

void PopView::onHit(std::size_t n, const Gun* from) {
    // A burst that lands after the time is over, or from a gun of an earlier game, changes nothing.
    if (over_ || n >= guns.size() || guns[n].get() != from) return;
    Gun& gun = *guns[n];
    // Raised before afterBurst, which expects the score with this burst included.
    ++score;
    Model::showText(*gameBg->scoreTxt, Model::digits(score));
    const int p = handOut_.afterBurst(static_cast<int>(gun.rid), score);
    // Set while HIT is being handled, because the gun refills its balloon from nextPopObj right
    // after dispatching the event. Gun and balloon thus get the same new letter.
    Model::nextPopObj = Model::letterGameList[static_cast<std::size_t>(handOut_.letterAt(p))];
    gun.removeText();
    showLetter(gun, p);
    // Changed only now, since afterBurst needed the old position to put it in the history.
    gun.rid = p;
}

// ---- result ------------------------------------------------------------------------------------

void PopView::timeOver() {
    // Set before the result is shown, so a HIT still waiting out its delay no longer scores.
    over_ = true;
    showResult();
}

void PopView::showResult() {
    // Takes guns and balloons off the display but leaves them in their vectors, which the next
    // game clears. Both hold totalGuns entries, so one loop covers the pairs.
    for (std::size_t n = 0; n < balloons.size(); ++n) {
        balloons[n]->stopBalloons();
        removeChild(balloons[n].get());
        if (n < guns.size()) removeChild(guns[n].get());
    }
    gameBg->timer->stopTimer();
    gameBg->gotoAndStop(PopBoard::result);
    // The result card reaches up under the logo: the logo and its ribbon stay on top of it (and
    // under anything opened above the board since).
    if (getChildIndex(appLogo.get()) < getChildIndex(gameBg.get()))
        setChildIndex(appLogo.get(), getChildIndex(gameBg.get()));

    if (banner) removeChild(banner.get());
    banner = std::make_shared<ObjectBox>();
    banner->setName("banner");
    // The listener belongs to the banner itself, so a strong pointer in it would keep the banner
    // alive for good.
    std::weak_ptr<ObjectBox> weak = banner;
    // The banner is a drawing, which the box centres on itself and never moves: put it on the card,
    // within its margin. At "ADDED" the drawing only starts fading in, so measure its natural size.
    banner->addEventListener(ObjectBox::ADDED, guard([this, weak](rt::Event&) {
                                 auto b = weak.lock();
                                 if (!b || !b->svg) return;
                                 const double w = b->svg->intrinsicWidth();
                                 const double board = gameBg->scaleX();
                                 // On a 600 wide stage with the board at full size and a marginX
                                 // of 20, the room is 540 - 40 = 500. A drawing 1000 wide is
                                 // halved and placed at x = 50; one that fits keeps its size.
                                 const double room = (Device::Width - 2 * cardInset) * board - 2 * b->marginX;
                                 const double scale = w > room ? room / w : 1;
                                 b->setScaleX(scale);
                                 b->setScaleY(scale);
                                 b->setX((Device::Width - w * scale) / 2);
                                 b->setY(b->marginY);
                             }));
    // Called after the ADDED listener is in place, so the event is heard however soon the drawing
    // arrives.
    banner->addImage(Model::getPages("PoppingCongratulation"), "center", "", 0, 0, 0, false, true, 20, 200);
    addChild(banner);

    snd->playSound(Model::getPages("PoppingTada") + "," + Model::getPages("PoppingCongratulations") + "," +
                   Model::getPages("PoppingApplause"));
    rt::Event gameOver(GAME_OVER, true, true);
    dispatchEvent(gameOver);
}

void PopView::replay() {
    snd->stopSound();
    if (banner) removeChild(banner.get());
    // Cleared so that the next showResult does not try to remove a banner that has already left
    // the screen.
    banner.reset();
    initGame();
}

// ---- exit --------------------------------------------------------------------------------------

void PopView::showExitConfirmation() {
    // One question at a time: a second close or back press while it is open leaves it as it is.
    confirmExit(ExitDialogs::one, [this] {
        // The sounds and the timer stop before the shell hears HOME_CLICK, so the countdown cannot
        // end the game during the change of screen.
        silence();
        dispatchEvent(HOME_CLICK);
    });
}

// Runs on a confirmed exit and again when the screen is removed, so it must bear being called
// twice. During the intro both vectors are empty and the loops do nothing.
void PopView::silence() {
    snd->stopSound();
    gameBg->timer->stopTimer();
    bgSnd->stopSound();
    snd2->stopSound();
    for (auto& gun : guns) gun->sound->stopSound();
    for (auto& balloon : balloons) balloon->stopBalloons();
}
