#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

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
    static constexpr int maxGuns = 8;
    // What a game time that cannot be played becomes, and the longest game.
    static constexpr int defaultTime = 60;
    static constexpr int longestTime = 3600;

    PopView();
    ~PopView() override;

    bool onBack() override;

    void initGame();
    void timeOver();
    void replay();
    void showExitConfirmation();

    // The letter position the next burst brings, with G guns, the score s after the burst and L
    // letters: the next fresh entry of the shuffled order while there is one, then the oldest
    // entry of the burst history (taken out of it). -1 when neither is left.
    static int nextLetterPosition(int guns, int score, int letters, std::deque<int>& burstIds);

    // The game settings as they will be played: the content file's values brought into range.
    struct Settings {
        int time = defaultTime;
        int guns = 0;
    };
    // `log` receives one line per value that had to be changed.
    static Settings playableSettings(int letters, const std::function<void(const std::string&)>& log);

    int score = 0;
    int totalGuns = 0;
    double gunGaps = 0;
    std::vector<int> randomizer;
    std::vector<int> randColors;
    std::deque<int> burstIds;
    std::shared_ptr<SoundPlayer> snd, snd2, bgSnd;

    std::shared_ptr<PopBoard> gameBg;
    std::shared_ptr<CloseBtn> closeBtn;
    std::shared_ptr<AppLogo> appLogo;
    std::shared_ptr<ObjectBox> banner;
    std::vector<std::shared_ptr<Gun>> guns;
    std::vector<std::shared_ptr<Balloons>> balloons;

  private:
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
