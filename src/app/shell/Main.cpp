#include "app/shell/Main.h"

#include <algorithm>

#include "app/corner/CornerView.h"
#include "app/library/AlertNoBtn.h"
#include "app/library/AlertYesBtn.h"
#include "app/library/AppLogo.h"
#include "app/library/VolumeToggleButton.h"
#include "app/media/Captions.h"
#include "app/media/SoundPlayer.h"
#include "app/model/Model.h"
#include "app/model/PackNames.h"
#include "app/service/Packs.h"
#include "app/service/SO.h"
#include "app/service/Service.h"
#include "app/service/Settings.h"
#include "app/shell/AppEntry.h"
#include "app/shell/AppRating.h"
#include "app/shell/Info.h"
#include "app/shell/MenuBar.h"
#include "app/shell/Menus.h"
#include "app/shell/RatingIcons.h"
#include "app/utils/Device.h"
#include "app/view/AlertView.h"
#include "app/view/BackGround.h"
#include "app/view/CaptionStrip.h"
#include "app/view/Screen.h"
#include "app/view/icons/ObjectBox.h"
#include "runtime/app/Application.h"
#include "runtime/app/Runtime.h"
#include "runtime/audio/Sound.h"
#include "runtime/display/Drawing.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"

namespace {

constexpr const char* contentFile = PackNames::contentFile;

// How long the menu's logo is held before the grown-up check for the parents' corner.
constexpr double logoHoldMs = 1500;

constexpr const char* splashPicture = "AppImages/slash.jpg";
constexpr double splashBeatMs = 300;
constexpr const char* feedbackMessage =
    "As you have explored our App. Please help us make it better by providing your valuable feedback. Would "
    "you like to continue..";

void log(const std::string& line) {
    rt::Runtime::get().log(line);
}

}  // namespace

Main::Main(ScreenKinds screens) : screens_(std::move(screens)) {
    rt::Runtime& runtime = rt::Runtime::get();
    rt::Stage& stage = runtime.stage();
    stage.setInputMode(rt::InputMode::gesture);
    activateId_ = stage.addEventListener(rt::Event::ACTIVATE, guard([this](rt::Event&) { onActivate(); }));
    deactivateId_ =
        stage.addEventListener(rt::Event::DEACTIVATE, guard([this](rt::Event&) { onDeactivate(); }));
    keyId_ = runtime.application().addEventListener(rt::Event::KEY_DOWN,
                                                    guard([this](rt::Event& e) { onBack(e); }));
    typedId_ = stage.addEventListener(rt::Event::TEXT_INPUT, guard([this](rt::Event& e) { onTyped(e); }));
    Model::stg = runtime.stagePtr();
    Device::Width = stage.stageWidth();
    Device::Height = stage.stageHeight();
    addEventListener(CHANGE_PACK, guard([this](rt::Event& e) { changePack(e.data); }));
    applySettings();
    initData();
}

void Main::applySettings() {
    rt::Application& app = rt::Runtime::get().application();
    Settings::load();
    Settings::apply();
    if (Settings::fullscreen && !app.fullscreenChosen()) app.setFullscreen(true);
    // The command line's pack wins for its run; a kept choice that is gone leaves the home pack.
    if (!app.appDirChosen() && !Settings::pack.empty()) {
        if (std::string dir = Packs::folderFor(Settings::pack); !dir.empty()) app.setAppDir(dir);
    }
    Captions::setView(guard([this](const Captions::Caption* caption) { showCaption(caption); }));
}

void Main::showCaption(const Captions::Caption* caption) {
    if (!caption && !captionStrip_) return;
    if (!captionStrip_) {
        captionStrip_ = std::make_shared<CaptionStrip>();
        rt::Runtime::get().stage().addChild(captionStrip_);
    }
    captionStrip_->show(caption);
}

// The whole shell goes, with everything it shows and plays, and a fresh one starts on the new
// pack from its splash.
void Main::changePack(const std::string& key) {
    const std::string dir = Packs::folderFor(key);
    if (dir.empty()) return;
    Settings::pack = key;
    Settings::save();
    rt::Runtime::get().debug("pack: " + key + " (" + dir + ")");
    std::weak_ptr<rt::Stage> stage = rt::Runtime::get().stagePtr();
    // After this event's dispatch: the shell is still on the call stack.
    rt::Runtime::get().timers().setTimeout(stage, 0, [stage, old = weak_from_this(), dir] {
        auto root = stage.lock();
        auto shell = old.lock();
        if (!root || !shell) return;
        const int at = root->getChildIndex(static_cast<rt::DisplayObject*>(static_cast<Main*>(shell.get())));
        if (at < 0) return;
        root->removeChild(static_cast<Main*>(shell.get()));
        // Whoever still holds the old shell holds it silent and empty.
        auto* main = static_cast<Main*>(shell.get());
        main->closeScreen();
        if (main->musicPlayer_) main->musicPlayer_->stopSound();
        main->removeChildren();
        shell.reset();
        // The old pack's artwork goes with the old shell, and the renderer's rasters of it.
        rt::Drawing::forgetLibrary();
        Model::setContent(nullptr);
        rt::Runtime::get().application().setAppDir(dir);
        root->addChildAt(createApp(), at);
    });
}

// A shell replaced by another (a new content pack) leaves nothing listening behind it.
Main::~Main() {
    Captions::setView(nullptr);
    if (!rt::Runtime::exists()) return;
    rt::Runtime& runtime = rt::Runtime::get();
    if (captionStrip_) runtime.stage().removeChild(captionStrip_.get());
    runtime.stage().removeEventListener(activateId_);
    runtime.stage().removeEventListener(deactivateId_);
    runtime.stage().removeEventListener(typedId_);
    runtime.stage().removeEventListener(releaseId_);
    runtime.application().removeEventListener(keyId_);
    if (logoPress_) runtime.timers().clear(logoPress_);
}

void Main::onActivate() {
    rt::Runtime::get().application().setIdleMode(rt::IdleMode::keepAwake);
    rt::SoundMixer::setGlobalVolume(1);
}

void Main::onDeactivate() {
    rt::Runtime::get().application().setIdleMode(rt::IdleMode::normal);
    rt::SoundMixer::setGlobalVolume(0);
}

void Main::initData() {
    dataService_ = std::make_shared<Service>(contentFile);
    dataService_->addEventListener(Service::LOADED, guard([this](rt::Event& e) { dataLoaded(e); }));
    // Start-up goes no further without the content file; the log says why instead of staying mute.
    dataService_->addEventListener(Service::SERVICE_ERROR, [](rt::Event& e) {
        rt::Runtime::get().log(std::string(contentFile) + " could not be loaded: " + e.data);
    });
}

void Main::dataLoaded(rt::Event& event) {
    std::string error;
    xml_ = Model::parse(event.data, &error);
    if (!xml_) {
        // Nothing is shown without content; say why once and stop here.
        rt::Runtime::get().log(std::string(contentFile) + " is not well-formed XML: " + error);
        return;
    }
    Model::setContent(xml_);
    Captions::rebuild();
    Model::trackProgress(Model::rootText("AppTitle") + rt::Runtime::get().application().versionNumber() +
                         " DEVICE=" + Device::getDevice() + " RES=" + Device::Resolutions());
    initScreen();
}

void Main::initScreen() {
    splash_ = std::make_shared<ObjectBox>();
    splash_->addImage(splashPicture);
    splash_->setX(-100);
    splash_->setY(-100);
    addChild(splash_);

    musicPlayer_ = std::make_shared<SoundPlayer>(SoundGroup::music);
    splashEnd_ =
        musicPlayer_->addEventListener(SoundPlayer::FINISH, guard([this](rt::Event&) { endSplash(); }));
    const std::string jingle = Model::rootText("LaunchAudio");
    musicPlayer_->playSound(jingle);
    // A sound server can start pulling a new stream seconds late, and the jingle's end with it:
    // the child waits at most a beat past the jingle's own length.
    const double lengthMs = rt::Sound::lengthMs(Model::sndPath + jingle);
    splashCap_ = rt::Runtime::get().timers().setTimeout(lifetime(), lengthMs + splashBeatMs, guard([this] {
                                                            splashCap_ = 0;
                                                            endSplash();
                                                        }));
}

void Main::endSplash() {
    if (!splash_) return;
    musicPlayer_->removeEventListener(splashEnd_);
    if (splashCap_) rt::Runtime::get().timers().clear(splashCap_);
    splashCap_ = 0;
    initMenu();
}

void Main::initMenu() {
    removeChild(splash_.get());
    splash_.reset();

    background_ = std::make_shared<BackGround>();
    addChild(background_);
    background_->init(Model::imgPath + Model::rootText("AppBackgroundImage"));

    logo_ = std::make_shared<AppLogo>();
    logo_->setName("menuLogo");
    addChild(logo_);
    Model::align(*logo_, "center", "top", 0, 5);
    // Held for a while (a child's tap never is), the logo leads to the parents' corner.
    logo_->addEventListener(rt::Event::MOUSE_DOWN, guard([this](rt::Event&) {
                                rt::Timers& timers = rt::Runtime::get().timers();
                                if (logoPress_) timers.clear(logoPress_);
                                logoPress_ = timers.setTimeout(lifetime(), logoHoldMs, guard([this] {
                                                                   logoPress_ = 0;
                                                                   askForCorner();
                                                               }));
                            }));
    releaseId_ =
        rt::Runtime::get().stage().addEventListener(rt::Event::MOUSE_UP, guard([this](rt::Event&) {
                                                        if (logoPress_)
                                                            rt::Runtime::get().timers().clear(logoPress_);
                                                        logoPress_ = 0;
                                                    }));

    titleBox_ = std::make_shared<ObjectBox>();
    titleBox_->setName("menuTitle");
    titleBox_->addEventListener(ObjectBox::ADDED, guard([this](rt::Event&) { addMenuItems(); }));
    // Without its title the menu must still be usable: build the entries anyway.
    titleBox_->addEventListener(ObjectBox::FAILED, guard([this](rt::Event&) { addMenuItems(); }));
    titleBox_->addImage(Model::rootText("AppTitleImage"), "center middle", "", 0, 0, 0, false, false);
    addChild(titleBox_);

    addFooter();
    playBackgroundMusic();
    addEventListener("GAME_OVER", guard([](rt::Event&) { rt::Runtime::get().debug("onGameOver..."); }));
    keepDialogOnTop();
}

void Main::playBackgroundMusic() {
    musicPlayer_->playSound(Model::getPages("LoopMusicLetterRide"), true);
    musicPlayer_->setVolume(0.5);
}

void Main::addMenuItems() {
    if (menuBuilt_) return;
    menuBuilt_ = true;
    const auto items = Model::children(Model::root().child("Menu"), "MenuItem");
    const int n = static_cast<int>(items.size());
    const double W = Device::Width, H = Device::Height;
    const bool hindi = Model::isHindi();
    for (int k = 0; k < n; ++k) {
        pugi::xml_node item = items[n - k - 1];
        auto box = std::make_shared<ObjectBox>();
        if (hindi) {
            box->addMovie(std::make_shared<Menus>(), k);
        } else {
            box->addText(Model::text(item, "Name"), 34, 0,
                         Device::getColor(item.child("Name").attribute("bgColor").value()));
        }
        box->id = n - k;
        box->setName("menu_" + std::to_string(n - k));
        addChild(box);
        box->setY(H - (box->height() + 15) * (k + 1) - 40);
        box->setX((W - box->width()) / 2);
        box->addEventListener(rt::Event::CLICK, guard([this](rt::Event& e) { onMenuSelect(e); }));
        menuBoxes_.push_back(box);
    }
    keepTitleClearOfEntries();
    keepDialogOnTop();
}

// Five entries on a short stage (a 4:3 tablet) reach above the middle, over the centred title: the
// title then moves up into the middle of the room between the logo and the highest entry, smaller
// when that room is shorter than the title.
void Main::keepTitleClearOfEntries() {
    if (!titleBox_ || menuBoxes_.empty()) return;
    constexpr double gap = 10;
    const rt::Rect title = titleBox_->getBounds(this);
    const double floor = menuBoxes_.back()->y() - gap;
    if (title.h <= 0 || title.y + title.h <= floor) return;
    const rt::Rect logo = logo_ ? logo_->getBounds(this) : rt::Rect{};
    const double ceiling = logo.y + logo.h + gap;
    const double room = floor - ceiling;
    if (room <= 0) return;
    const double scale = std::min(1.0, room / title.h);
    titleBox_->setScaleX(titleBox_->scaleX() * scale);
    titleBox_->setScaleY(titleBox_->scaleY() * scale);
    const rt::Rect shrunk = titleBox_->getBounds(this);
    titleBox_->setX(titleBox_->x() + (Device::Width - shrunk.w) / 2 - shrunk.x);
    titleBox_->setY(titleBox_->y() + ceiling + (room - shrunk.h) / 2 - shrunk.y);
}

void Main::onMenuSelect(rt::Event& event) {
    musicPlayer_->stopSound();
    auto* box = dynamic_cast<ObjectBox*>(event.currentTarget());
    if (!openScreen(box ? static_cast<int>(box->id) : 0)) log("menu id not found");
}

bool Main::openScreen(int menuId) {
    const ScreenKind* kind = findScreenKind(screens_, menuId);
    if (!kind || !kind->make) return false;
    if (current_ && currentId_ == menuId) return true;
    // One screen at a time: the one before goes first, with its sounds and input.
    closeScreen();
    auto view = kind->make();
    if (!view) return false;
    addChild(view);
    current_ = view;
    currentId_ = menuId;
    // Hidden only once the screen's own background is there, so that nothing shows through it.
    if (view->coversStage()) showMenu(false);
    view->addEventListener(Screen::COVERED, guard([this, screen = view.get()](rt::Event&) {
                               if (current_.get() == screen) showMenu(false);
                           }));
    Model::currentView = kind->name;
    view->addEventListener(Screen::HOME_CLICK, guard([this](rt::Event&) { onHome(); }));
    // The screen that "RELEARN" opens does not open itself again.
    if (!kind->opensOnRelearn)
        view->addEventListener(Screen::RELEARN, guard([this](rt::Event&) { onRelearn(); }));
    keepDialogOnTop();
    return true;
}

void Main::closeScreen() {
    if (current_) {
        current_->close();
        removeChild(current_.get());
    }
    current_.reset();
    currentId_ = 0;
    showMenu(true);
}

// The menu under a screen that covers the stage is not drawn: each of the screen's frames would
// otherwise draw it too, only to paint over it.
void Main::showMenu(bool shown) {
    for (rt::DisplayObject* part :
         {static_cast<rt::DisplayObject*>(background_.get()), static_cast<rt::DisplayObject*>(logo_.get()),
          static_cast<rt::DisplayObject*>(titleBox_.get()),
          static_cast<rt::DisplayObject*>(menuBar_.get())}) {
        if (part) part->setVisible(shown);
    }
    for (const auto& box : menuBoxes_) box->setVisible(shown);
}

void Main::onHome() {
    closeScreen();
    // The parents' corner leaves the menu's tune playing (its volume is set there).
    if (!musicPlayer_->isPlaying) playBackgroundMusic();
}

void Main::openCorner() {
    if (!openScreen(cornerMenuId)) log("parents' corner not available");
}

// The corner is for grown-ups: a long press on the logo asks the grown-up check first.
void Main::askForCorner() {
    if (dialog_ || infoOpen_ || current_) return;
    dialog_ = std::make_shared<AlertView>();
    dialog_->addEventListener(AlertView::YES, guard([this](rt::Event&) {
                                  removeDialog();
                                  openCorner();
                              }));
    dialog_->addEventListener(AlertView::NO, guard([this](rt::Event&) { removeDialog(); }));
    dialog_->parentValidate();
    addChild(dialog_);
}

void Main::toggleFullscreen() {
    rt::Application& app = rt::Runtime::get().application();
    app.setFullscreen(!app.fullscreen());
    Settings::fullscreen = app.fullscreen();
    Settings::save();
}

void Main::onTyped(rt::Event& event) {
    // A dialog takes what is typed into its own field; the menu has no use for letters.
    if (dialog_ && dialog_->parent() == this) return;
    // Nor does a screen under its own exit confirmation.
    if (auto screen = current_; screen && !screen->exitDialog()) screen->onTyped(event.data);
}

void Main::onRelearn() {
    setVisible(false);
    closeScreen();
    if (const ScreenKind* letters = relearnKind(screens_)) openScreen(letters->menuId);
    rt::Runtime::get().timers().setTimeout(lifetime(), 100, guard([this] { setVisible(true); }));
}

void Main::addFooter() {
    const double W = Device::Width, H = Device::Height;
    menuBar_ = std::make_shared<MenuBar>();
    menuBar_->setName("menuBar");
    addChild(menuBar_);

    infoBtn_ = std::make_shared<Info>();
    infoBtn_->setName("infoBtn");
    infoBtn_->setX(W - infoBtn_->width() - 10);
    infoBtn_->setY(15);
    infoBtn_->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) { onInfoClick(); }));
    menuBar_->addChild(infoBtn_);

    const double ratio = Device::ResolutionRatio();
    if (ratio > 1.7) {
        menuBar_->setY(H);
    } else if (ratio > 1.6) {
        menuBar_->setY(H - 20);
    } else {
        menuBar_->setY(H - 50);
    }

    volumeBtn_ = std::make_shared<VolumeToggleButton>();
    volumeBtn_->setName("volumeBtn");
    menuBar_->addChild(volumeBtn_);
    volumeBtn_->setWidth(40);
    volumeBtn_->setHeight(40);
    volumeBtn_->setRotation(-45);
    volumeBtn_->setX(2);
    volumeBtn_->setY(infoBtn_->y() + 8);
    volumeBtn_->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) { onVolumeClick(); }));

    // The stage ends at the window's bottom edge, so on tall screens the placement above would put
    // the info button and the toggle below it, out of reach. Lift the bar just enough to keep them
    // on the stage.
    const double controlsBottom = std::max(infoBtn_->getBounds(menuBar_.get()).y + infoBtn_->height(),
                                           volumeBtn_->getBounds(menuBar_.get()).y + volumeBtn_->height());
    menuBar_->setY(std::min(menuBar_->y(), H - controlsBottom - 4));
}

void Main::onVolumeClick() {
    musicPlayer_->setVolume(volumeBtn_->currentFrame() == 1 ? 1 : 0);
}

// A prompt opened during the splash (or over a screen) must not end up under what is built after
// it: nobody could answer it, and the back key would wait on it for the rest of the run.
void Main::keepDialogOnTop() {
    if (dialog_ && dialog_->parent() == this) setChildIndex(dialog_.get(), numChildren() - 1);
}

void Main::removeDialog() {
    if (dialog_) removeChild(dialog_.get());
    dialog_.reset();
}

void Main::onInfoClick() {
    if (infoOpen_) return;
    dialog_ = std::make_shared<AlertView>();
    dialog_->addEventListener(AlertView::YES, guard([this](rt::Event&) {
                                  removeDialog();
                                  openInfoPanel();
                              }));
    dialog_->addEventListener(AlertView::NO, guard([this](rt::Event&) { removeDialog(); }));
    dialog_->parentValidate();
    addChild(dialog_);
}

void Main::openInfoPanel() {
    infoOpen_ = true;
    infoPanel_ = std::make_shared<AppRating>();
    addChild(infoPanel_);
    infoPanel_->setIcons(menuBar_->ratingIcons);
    infoPanel_->addEventListener(AppRating::CLOSE, guard([this](rt::Event&) { closeInfoPanel(); }));
    infoPanel_->addEventListener(AppRating::CORNER, guard([this](rt::Event&) {
                                     closeInfoPanel();
                                     openCorner();
                                 }));
    setChildIndex(menuBar_.get(), numChildren() - 1);
    keepDialogOnTop();
}

void Main::closeInfoPanel() {
    if (infoPanel_) {
        removeChild(infoPanel_.get());
        infoPanel_->releaseIcons();
    }
    infoPanel_.reset();
    infoOpen_ = false;
    menuBar_->ratingIcons->gotoAndStop(1);
    lowerMenuBar();
}

// Back to its place under the menu entries, where the panel found it: raised, its grass would
// cover the lowest entry.
void Main::lowerMenuBar() {
    int below = -1;
    for (const auto& box : menuBoxes_) {
        int at = getChildIndex(box.get());
        if (at >= 0 && (below < 0 || at < below)) below = at;
    }
    if (below < 0) return;
    if (getChildIndex(menuBar_.get()) > below) setChildIndex(menuBar_.get(), below);
}

void Main::onBack(rt::Event& event) {
    if (event.key == rt::Event::KEY_FULLSCREEN) {
        toggleFullscreen();
        return;
    }
    if (event.key != rt::Event::KEY_BACK) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    // A shell dialog is already up (the grown-up check, or a prompt that a failed screen left over
    // itself): no second one.
    if (dialog_ && dialog_->parent() == this) return;
    // Keep the screen alive through its own handling: it may go home and be removed.
    if (auto screen = current_) {
        if (screen->onBack()) return;
        log("onBack failed");
    }
    checkFeedback();
}

void Main::checkFeedback() {
    SO::getData();
    if (SO::feedbacked) {
        rt::Runtime::get().application().exit();
        return;
    }
    showFeedbackAlert();
}

void Main::showFeedbackAlert() {
    dialog_ = std::make_shared<AlertView>();
    dialog_->addEventListener(AlertView::YES, guard([this](rt::Event& e) { onOK(e); }));
    dialog_->addEventListener(AlertView::NO, guard([this](rt::Event& e) { onLater(e); }));
    dialog_->messages(Model::uiText("FeedbackTitle", "FEEDBACK!"),
                      Model::uiText("FeedbackMessage", feedbackMessage), "OK", "Later");
    dialog_->yesBtn->gotoAndStop(1);
    dialog_->noBtn->gotoAndStop(5);
    Model::showUiText(*dialog_->yesBtn->txt, "FeedbackOk", "OK");
    addChild(dialog_);
}

// The feedback page leaves the app: like every such link it waits for the grown-up check. Only
// its right answer counts as having agreed to give feedback.
void Main::onOK(rt::Event&) {
    removeDialog();
    dialog_ = std::make_shared<AlertView>();
    dialog_->addEventListener(AlertView::YES, guard([this](rt::Event&) {
                                  removeDialog();
                                  SO::feedbacked = true;
                                  SO::saveData();
                                  rt::Runtime::get().application().navigateToURL(
                                      Model::findText("FeedbackURL"), "_blank");
                              }));
    dialog_->addEventListener(AlertView::NO, guard([this](rt::Event&) { removeDialog(); }));
    dialog_->parentValidate();
    addChild(dialog_);
}

void Main::onLater(rt::Event&) {
    removeDialog();
    rt::Runtime::get().application().exit();
}
