#pragma once

#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "app/shell/ScreenKinds.h"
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
    // `screens`: the activity screens the menu opens (tests pass their own).
    explicit Main(ScreenKinds screens = screenKinds());

  private:
    void onActivate();
    void onDeactivate();
    void onBack(rt::Event& event);
    void initData();
    void dataLoaded(rt::Event& event);

    std::shared_ptr<pugi::xml_document> xml_;
    std::shared_ptr<Service> dataService_;

    void initScreen();
    void initMenu();
    void addMenuItems();
    void addFooter();
    void playBackgroundMusic();
    // False when no screen kind has that menu id.
    bool openScreen(int menuId);
    void closeScreen();
    void showMenu(bool shown);
    void onMenuSelect(rt::Event& event);
    void onHome();
    void onRelearn();
    void onInfoClick();
    void openInfoPanel();
    void closeInfoPanel();
    void onVolumeClick();
    void keepDialogOnTop();
    void lowerMenuBar();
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
    ScreenKinds screens_;
    // The one open activity screen and the menu id it came from.
    std::shared_ptr<Screen> current_;
    int currentId_ = 0;
    std::shared_ptr<AlertView> dialog_;
    std::shared_ptr<AppRating> infoPanel_;
    bool infoOpen_ = false;
};
