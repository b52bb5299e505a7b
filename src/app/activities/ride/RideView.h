#pragma once

#include <array>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "app/activities/ride/RideSets.h"
#include "app/view/Screen.h"
#include "runtime/core/Geometry.h"
#include "runtime/event/EventDispatcher.h"
#include "runtime/time/Timers.h"

namespace rt {
class Event;
}  // namespace rt
class AlertView;
class AppLogo;
class BackGround;
class CloseBtn;
class HelpButton;
class ObjectBox;
class RepeatBtn;
class RidePlayBtn;
class RideRoad;
class Service;
class SoundPlayer;
class Truck;
class VolumeToggleButton;

// The letter ride: a truck drives in while a voice announces five letters, whose labels show up
// on its slots as they are spoken; at the stop the letters and their word pictures scatter, the
// child drags each back onto its own slot, and the driver says thank you. The result stores the
// next set, which the replay button plays. Reports to the shell only by events.
class RideView : public Screen {
  public:
    static constexpr const char* rideFile = "Assets/xml/ride.xml";
    static constexpr int scatterPoints = 20;
    static constexpr double slotPitch = 86;

    RideView();
    ~RideView() override;

    // The exit confirmation, as the close button.
    bool onBack() override;

    std::shared_ptr<CloseBtn> closeBtn;
    std::shared_ptr<HelpButton> helpBtn;
    std::shared_ptr<RidePlayBtn> playBtn;
    std::shared_ptr<RepeatBtn> replayBtn;
    std::shared_ptr<rt::DisplayObject> rideLogo;
    std::shared_ptr<rt::DisplayObject> rideStar;
    std::shared_ptr<RideRoad> road;
    std::shared_ptr<rt::DisplayObject> sun;
    std::shared_ptr<rt::DisplayObject> thanksIcon;
    std::shared_ptr<Truck> truck;
    std::shared_ptr<VolumeToggleButton> volToggleBtn;
    std::shared_ptr<AppLogo> appLogo;

    std::vector<pugi::xml_node> rideList;
    // Which set the next ride plays.
    const RideSets& sets() const { return sets_; }
    int firstLetter = 0;
    int letterSndId = 0;
    std::shared_ptr<ObjectBox> selectedObj;
    double sx = 0, sy = 0;
    int score = 0;
    int totalItems = 0;
    std::shared_ptr<SoundPlayer> snd;
    std::shared_ptr<SoundPlayer> snd2;
    std::shared_ptr<SoundPlayer> letterSnd;
    bool namesPlaying_ = false;      // the consignment and the letter names are being read
    bool stopLinesWaiting_ = false;  // the stop's lines start when they end
    std::shared_ptr<SoundPlayer> bgSnd;

    void initGame();
    void playBgMusic();
    void onRoadStopped();
    void playStopLines();
    void showResult();
    void replay();
    void showExitAlert();

    // The fly-to points of the scattered items, in screen coordinates.
    static const std::array<rt::Point, scatterPoints> scatter;

    enum class State { intro, driving, placing, result, closed };
    State state() const { return state_; }
    // Letters in the current game: five, fewer only for a set near the end of the letter list.
    int slotCount() const { return static_cast<int>(gameLetters_.size()); }

  private:
    RideSets sets_;
    struct Item {
        std::shared_ptr<ObjectBox> box;
        int slot = 0;
        int k = 0;
        bool grabbable = false;  // from its fly-out on
        bool landed = false;
    };
    enum class MainUse { intro, help, result };
    enum class FileState { loading, ready, failed };

    void onRideLoaded(rt::Event& event);
    void onRideError(rt::Event& event);
    void endIntro();
    void playIntroMusic();
    void onMusicToggle();
    void onMainFinish();
    bool chooseSet();
    void addSlotLabel();
    double labelAlpha(int slot) const;
    void makeItem(int slot, int k, pugi::xml_node letter, const std::vector<pugi::xml_node>& pictures,
                  const std::vector<pugi::xml_node>& words, const std::vector<int>& order);
    void dropMissing(const std::shared_ptr<Item>& item);
    void setFlyObject(const std::shared_ptr<Item>& item, rt::Point target);
    void onObjPress(const std::shared_ptr<Item>& item);
    void onObjRelease();
    bool isMatched(const Item& item) const;
    void fadeIt(const std::shared_ptr<Item>& item);
    void removeIt(const std::shared_ptr<Item>& item);
    void removeSlotLabels();
    void playEffect(const std::string& pageAsset);
    void later(double ms, std::function<void()> fn);
    void cancelPending();
    void onExitYes();

    State state_ = State::intro;
    FileState fileState_ = FileState::loading;
    bool startPending_ = false;
    bool introOpen_ = true;
    MainUse mainUse_ = MainUse::intro;
    bool resultShown_ = false;
    bool stopped_ = false;
    std::array<bool, 5> tileLanded_{};
    std::vector<pugi::xml_node> gameLetters_;
    std::vector<std::shared_ptr<Item>> items_;
    std::vector<std::shared_ptr<SoundPlayer>> effects_;
    std::shared_ptr<pugi::xml_document> rideXml_;
    std::shared_ptr<Service> rideService_;
    std::shared_ptr<BackGround> background_;
    rt::ListenerId stageUpListener_ = 0;
};
