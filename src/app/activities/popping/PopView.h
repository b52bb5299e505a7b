#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/activities/popping/LetterHandOut.h"
#include "app/view/Screen.h"
#include "runtime/event/EventDispatcher.h"

class AlertView;
class AppLogo;
class Balloons;
class CloseBtn;
class Gun;
class ObjectBox;
class PopBoard;
class SoundPlayer;

// The balloon popping screen: an intro board with spoken instructions, then a timed game in which
// the child fires the gun whose letter matches the picture on a rising balloon, then a result
// board with a banner, replay and exit. Reports to the shell only by events.
class PopView : public Screen {
  public:
    static constexpr int maxGuns = LetterHandOut::maxGuns;
    static constexpr int defaultTime = LetterHandOut::defaultTime;

    PopView();
    ~PopView() override;

    bool onBack() override;
    // A letter key fires the gun carrying that letter.
    bool onTyped(const std::string& typed) override;

    void initGame();
    void timeOver();
    void replay();
    void showExitConfirmation();

    // Who carries which letter in the game under way.
    const LetterHandOut& handOut() const { return handOut_; }

    int score = 0;
    int totalGuns = 0;
    double gunGaps = 0;
    std::vector<int> randColors;
    std::shared_ptr<SoundPlayer> snd, snd2, bgSnd;

    std::shared_ptr<PopBoard> gameBg;
    std::shared_ptr<CloseBtn> closeBtn;
    std::shared_ptr<AppLogo> appLogo;
    std::shared_ptr<ObjectBox> banner;
    std::vector<std::shared_ptr<Gun>> guns;
    std::vector<std::shared_ptr<Balloons>> balloons;

  private:
    LetterHandOut handOut_;
    void endIntro();
    void playIntroMusic();
    void onVolToggle();
    void generateGuns();
    void generateballoons();
    void showLetter(Gun& gun, int position);
    void onGunTap(std::size_t n);
    void onHit(std::size_t n, const Gun* gun);
    void showResult();
    void silence();

    std::shared_ptr<rt::DisplayObject> background_;
    rt::ListenerId introEnd_ = 0;
    bool over_ = false;
    std::set<std::string> reported_;
};
