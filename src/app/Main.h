#pragma once

#include <array>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "runtime/display/Container.h"

namespace rt {
class Event;
}
class AlertView;
class AppLogo;
class AppRating;
class BackGround;
class Info;
class MenuBar;
class ObjectBox;
class Service;
class Screen;
class SoundPlayer;
class VolumeToggleButton;

// The shell: the app's root container. Construction prepares the platform and loads the content
// file; once it has arrived the shell shows the splash, then the main menu and the screens.
class Main : public rt::Container {
  public:
    Main();

    // The screen kinds, in menu order (menu id = kind + 1).
    enum Kind { alphabets, bingo, popping, ride, kinds };
    // Builds the screen of a kind in place of the app's own class; null falls back to it. Tests put
    // their own screens in here.
    static inline std::function<std::shared_ptr<Screen>(Kind)> screenFactory;

  private:
    void onActivate();
    void onDeactivate();
    void onBack(rt::Event& event);
    void initData();
    void dataLoaded(rt::Event& event);

    std::shared_ptr<pugi::xml_document> xml_;
    std::shared_ptr<Service> dataService_;

    // The shell half: splash, main menu, screen switching, menu bar, info panel, back key.
    // The one open activity screen: any display object with an onBack().
    struct OpenScreen {
        std::shared_ptr<rt::DisplayObject> view;
        std::function<void()> onBack;
    };

    void initScreen();
    void initMenu();
    void addMenuItems();
    void addFooter();
    void playBackgroundMusic();
    // Each returns false when this build has no screen of that kind.
    bool loadAlphabets();
    bool loadBingo();
    bool loadPopping();
    bool loadRide();
    template <class View>
    static OpenScreen makeView();
    bool openScreen(Kind kind, const char* screenName, OpenScreen (*builtin)());
    void onMenuSelect(rt::Event& event);
    void onHome();
    void onRelearn();
    void onInfoClick();
    void openInfoPanel();
    void closeInfoPanel();
    void onVolumeClick();
    void removeDialog();
    void checkFeedback();
    void showFeedbackAlert();
    void onOK(rt::Event& event);
    void onLater(rt::Event& event);

    std::shared_ptr<ObjectBox> splash_;
    std::shared_ptr<SoundPlayer> musicPlayer_;
    rt::ListenerId splashEnd_ = 0;
    std::shared_ptr<BackGround> background_;
    std::shared_ptr<AppLogo> logo_;
    std::shared_ptr<ObjectBox> titleBox_;
    std::vector<std::shared_ptr<ObjectBox>> menuBoxes_;
    bool menuBuilt_ = false;
    std::shared_ptr<MenuBar> menuBar_;
    std::shared_ptr<Info> infoBtn_;
    std::shared_ptr<VolumeToggleButton> volumeBtn_;
    OpenScreen current_;
    std::array<std::shared_ptr<rt::DisplayObject>, kinds> last_;
    std::shared_ptr<AlertView> dialog_;
    std::shared_ptr<AppRating> infoPanel_;
    bool infoOpen_ = false;
};
