#pragma once

#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "app/media/Captions.h"
#include "app/shell/ScreenKinds.h"
#include "runtime/display/Container.h"
#include "runtime/time/Timers.h"

namespace rt {
class Event;
}
class AlertView;
class CaptionStrip;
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
    // Sent by the parents' corner, bubbling, with the chosen pack's key in `data`.
    static constexpr const char* CHANGE_PACK = "CHANGE_PACK";

    explicit Main(ScreenKinds screens = screenKinds());
    ~Main() override;

    // Past the grown-up check: the parents' corner.
    void openCorner();

  private:
    void onActivate();
    void onDeactivate();
    void onBack(rt::Event& event);
    void onTyped(rt::Event& event);
    void toggleFullscreen();
    void askForCorner();
    void applySettings();
    void showCaption(const Captions::Caption* caption);
    void changePack(const std::string& key);
    void initData();
    void dataLoaded(rt::Event& event);

    std::shared_ptr<pugi::xml_document> xml_;
    std::shared_ptr<Service> dataService_;

    void initScreen();
    void initMenu();
    void addMenuItems();
    void keepTitleClearOfEntries();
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
    void endSplash();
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
    rt::TimerId splashCap_ = 0;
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
    rt::ListenerId activateId_ = 0, deactivateId_ = 0, keyId_ = 0, typedId_ = 0, releaseId_ = 0;
    rt::TimerId logoPress_ = 0;
    // Made when the first caption shows; it lies on the stage above the shell and all it shows.
    std::shared_ptr<CaptionStrip> captionStrip_;
};
