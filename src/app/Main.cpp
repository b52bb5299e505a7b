/*
 * Runs the shell as a chain of events: the constructor starts the content load, loaded data brings
 * up the splash, the end of the launch audio builds the menu frame, and the outcome of the title
 * picture adds the menu entries. Menu taps go through openScreen, which records the open screen in
 * current_; the back key is passed to that screen, or leads to the feedback prompt when none is
 * open. One musicPlayer_ serves both the launch audio and the background loop, and dialog_ is
 * shared by the info check and the feedback prompt.
 */
#include "app/Main.h"

#include <algorithm>

#include <exception>

#include "app/library/AlertNoBtn.h"
#include "app/library/AlertYesBtn.h"
#include "app/library/AppLogo.h"
#include "app/library/Info.h"
#include "app/library/MenuBar.h"
#include "app/library/Menus.h"
#include "app/library/RatingIcons.h"
#include "app/library/VolumeToggleButton.h"
#include "app/media/SoundPlayer.h"
#include "app/model/Model.h"
#include "app/service/SO.h"
#include "app/service/Service.h"
#include "app/utils/Device.h"
#include "app/view/AlertView.h"
#include "app/view/AppRating.h"
#include "app/view/BackGround.h"
#include "app/view/Screen.h"
#include "app/view/icons/ObjectBox.h"
#include "runtime/app/Application.h"
#include "runtime/app/Runtime.h"
#include "runtime/audio/Sound.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"

// A screen kind joins the menu once its class exists in the tree.
#if __has_include("app/view/AlphabetsView.h")
#include "app/view/AlphabetsView.h"
// These macros decide in the matching load function whether openScreen gets a built-in maker or
// null.
#define ABCPLAY_HAS_ALPHABETS 1
#endif
#if __has_include("app/view/BingoView.h")
#include "app/view/BingoView.h"
#define ABCPLAY_HAS_BINGO 1
#endif
#if __has_include("app/view/PopView.h")
#include "app/view/PopView.h"
#define ABCPLAY_HAS_POP 1
#endif
#if __has_include("app/view/RideView.h")
#include "app/view/RideView.h"
#define ABCPLAY_HAS_RIDE 1
#endif

namespace {

constexpr const char* contentFile = "Assets/xml/data.xml";

constexpr const char* splashPicture = "AppImages/slash.jpg";
constexpr const char* feedbackMessage =
    "As you have explored our App. Please help us make it better by providing your valuable feedback. Would "
    "you like to continue..";

void log(const std::string& line) {
    rt::Runtime::get().log(line);
}

}  // namespace

Main::Main() {
    rt::Runtime& runtime = rt::Runtime::get();
    rt::Stage& stage = runtime.stage();
    stage.setInputMode(rt::InputMode::gesture);
    stage.addEventListener(rt::Event::ACTIVATE, guard([this](rt::Event&) { onActivate(); }));
    stage.addEventListener(rt::Event::DEACTIVATE, guard([this](rt::Event&) { onDeactivate(); }));
    runtime.application().addEventListener(rt::Event::KEY_DOWN, guard([this](rt::Event& e) { onBack(e); }));
    Model::stg = runtime.stagePtr();
    // addMenuItems and addFooter lay out from Device, not from the stage, so the size must be
    // stored before the load begins.
    Device::Width = stage.stageWidth();
    Device::Height = stage.stageHeight();
    initData();
}

// Switches the mixer-wide volume only, so the level set on musicPlayer_ is not changed by leaving
// and returning.
void Main::onActivate() {
    rt::Runtime::get().application().setIdleMode(rt::IdleMode::keepAwake);
    rt::SoundMixer::setGlobalVolume(1);
}

// Counterpart of onActivate: the device may sleep again and all sound is silenced while the app is
// inactive.
void Main::onDeactivate() {
    rt::Runtime::get().application().setIdleMode(rt::IdleMode::normal);
    rt::SoundMixer::setGlobalVolume(0);
}

void Main::initData() {
    dataService_ = std::make_shared<Service>(contentFile);
    // The load reports back through events, so both listeners are attached as soon as the service
    // exists.
    dataService_->addEventListener(Service::LOADED, guard([this](rt::Event& e) { dataLoaded(e); }));
    // Start-up goes no further without the content file; the log says why instead of staying mute.
    dataService_->addEventListener(Service::SERVICE_ERROR, [](rt::Event& e) {
        rt::Runtime::get().log(std::string(contentFile) + " could not be loaded: " + e.data);
    });
}

// Turns the loaded text into Model's content. setContent has to precede initScreen, because the
// launch audio and later the menu are read through Model.
void Main::dataLoaded(rt::Event& event) {
    std::string error;
    xml_ = Model::parse(event.data, &error);
    if (!xml_) {
        // Nothing is shown without content; say why once and stop here.
        rt::Runtime::get().log(std::string(contentFile) + " is not well-formed XML: " + error);
        return;
    }
    Model::setContent(xml_);
    // Title and version are joined without a separator: "ABC" and "1.2" give "ABC1.2 DEVICE=...".
    Model::track(Model::rootText("AppTitle") + rt::Runtime::get().application().versionNumber() +
                 " DEVICE=" + Device::getDevice() + " RES=" + Device::Resolutions());
    initScreen();
}

// Shows the splash for as long as the launch audio plays; the player's FINISH event, not a timer,
// moves on to the menu.
void Main::initScreen() {
    splash_ = std::make_shared<ObjectBox>();
    splash_->addImage(splashPicture);
    splash_->setX(-100);
    splash_->setY(-100);
    addChild(splash_);

    musicPlayer_ = std::make_shared<SoundPlayer>();
    splashEnd_ = musicPlayer_->addEventListener(SoundPlayer::FINISH, guard([this](rt::Event&) {
                                                    // The same player goes on to play the background
                                                    // music, so the listener is removed first; a later
                                                    // FINISH would otherwise build the menu a second
                                                    // time.
                                                    musicPlayer_->removeEventListener(splashEnd_);
                                                    initMenu();
                                                }));
    musicPlayer_->playSound(Model::rootText("LaunchAudio"));
}

// Replaces the splash with the menu. Children are added from back to front, so the background has
// to come first. The entries themselves are left to addMenuItems, once the title picture has
// loaded or failed.
void Main::initMenu() {
    removeChild(splash_.get());
    splash_.reset();

    background_ = std::make_shared<BackGround>();
    addChild(background_);
    background_->init(Model::imgPath + Model::rootText("AppBackgroundImage"));

    logo_ = std::make_shared<AppLogo>();
    addChild(logo_);
    Model::align(*logo_, "center", "top", 0, 5);

    titleBox_ = std::make_shared<ObjectBox>();
    // Both listeners go on before addImage starts the picture, so that neither outcome can be
    // missed.
    titleBox_->addEventListener(ObjectBox::ADDED, guard([this](rt::Event&) { addMenuItems(); }));
    // Without its title the menu must still be usable: build the entries anyway.
    titleBox_->addEventListener(ObjectBox::FAILED, guard([this](rt::Event&) { addMenuItems(); }));
    titleBox_->addImage(Model::rootText("AppTitleImage"), "center middle", "", 0, 0, 0, false, false);
    addChild(titleBox_);

    addFooter();
    playBackgroundMusic();
    addEventListener("GAME_OVER", guard([](rt::Event&) { log("onGameOver..."); }));
}

// Called when the menu is built and again from onHome, since onMenuSelect stops the music as soon
// as an entry is tapped.
void Main::playBackgroundMusic() {
    musicPlayer_->playSound(Model::getPages("LoopMusicLetterRide"), true);
    musicPlayer_->setVolume(0.5);
}

void Main::addMenuItems() {
    // Both title outcomes lead here, and the flag lets only the first call build the entries.
    if (menuBuilt_) return;
    menuBuilt_ = true;
    const auto items = Model::children(Model::root().child("Menu"), "MenuItem");
    const int n = static_cast<int>(items.size());
    const double W = Device::Width, H = Device::Height;
    const bool hindi = Model::isHindi();
    for (int k = 0; k < n; ++k) {
        // Entries are placed from the bottom up, so the list is walked backwards. With n = 4, k =
        // 0 takes items[3], gets id 4 and sits lowest, while k = 3 takes items[0] with id 1 at the
        // top. The ids thus follow the file's order, which onMenuSelect relies on.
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
        // A row takes the box height plus 15. With H = 480 and a height of 45, k = 0 lands at 480
        // - 60 - 40 = 380 and k = 1 at 320.
        box->setY(H - (box->height() + 15) * (k + 1) - 40);
        box->setX((W - box->width()) / 2);
        box->addEventListener(rt::Event::CLICK, guard([this](rt::Event& e) { onMenuSelect(e); }));
        menuBoxes_.push_back(box);
    }
}

// Maps the tapped entry's id to a screen. The id is read from currentTarget, the box that carries
// the listener, rather than from a child inside it that took the tap; if the cast fails, id 0
// falls through to the default case.
void Main::onMenuSelect(rt::Event& event) {
    musicPlayer_->stopSound();
    auto* box = dynamic_cast<ObjectBox*>(event.currentTarget());
    const int id = box ? static_cast<int>(box->id) : 0;
    bool opened = false;
    switch (id) {
        case 1:
            opened = loadAlphabets();
            break;
        case 2:
            opened = loadBingo();
            break;
        case 3:
            opened = loadPopping();
            break;
        case 4:
            opened = loadRide();
            break;
        default:
            break;
    }
    // Reached for an id outside 1 to 4 and also for a known kind for which no screen could be
    // made.
    if (!opened) log("menu id not found");
}

// Pairs a new view with a callback to its onBack, so View needs no common base beyond a display
// object. The callback holds a weak pointer: it does not keep the view alive, and it does nothing
// once the view is gone.
template <class View>
Main::OpenScreen Main::makeView() {
    auto view = std::make_shared<View>();
    std::weak_ptr<View> weak = view;
    return {view, [weak] {
                if (auto v = weak.lock()) v->onBack();
            }};
}

// Opens a screen of the given kind, asking screenFactory first and the built-in maker second. When
// neither yields a view it returns false before any state has changed.
bool Main::openScreen(Kind kind, const char* screenName, OpenScreen (*builtin)()) {
    if (!screenFactory && !builtin) return false;
    // A repeated request for the screen already on show counts as opened, so a double tap does not
    // stack a second copy.
    if (current_.view && current_.view == last_[kind]) return true;
    OpenScreen opened;
    if (screenFactory) {
        if (auto screen = screenFactory(kind)) {
            std::weak_ptr<Screen> weak = screen;
            opened = {screen, [weak] {
                          if (auto s = weak.lock()) s->onBack();
                      }};
        }
    }
    if (!opened.view && builtin) opened = builtin();
    if (!opened.view) return false;
    // A separate pointer is needed because opened is moved from below, while last_ and the
    // listeners still use the view.
    auto view = opened.view;
    addChild(view);
    current_ = std::move(opened);
    last_[kind] = view;
    Model::currentView = screenName;
    view->addEventListener("HOME_CLICK", guard([this](rt::Event&) { onHome(); }));
    view->addEventListener("START_CLICK", [](rt::Event&) {});
    // Only bingo can ask for the switch to the alphabets screen that onRelearn makes.
    if (kind == bingo) view->addEventListener("RELEARN", guard([this](rt::Event&) { onRelearn(); }));
    if (kind == alphabets) view->addEventListener("START_GRID", [](rt::Event&) {});
    return true;
}

// A kind that this build lacks has no built-in maker; its menu entry acts as an unknown id.
bool Main::loadAlphabets() {
#ifdef ABCPLAY_HAS_ALPHABETS
    return openScreen(alphabets, "alphabetsView", &makeView<AlphabetsView>);
#else
    return openScreen(alphabets, "alphabetsView", nullptr);
#endif
}

bool Main::loadBingo() {
#ifdef ABCPLAY_HAS_BINGO
    return openScreen(bingo, "bingoView", &makeView<BingoView>);
#else
    return openScreen(bingo, "bingoView", nullptr);
#endif
}

bool Main::loadPopping() {
#ifdef ABCPLAY_HAS_POP
    return openScreen(popping, "popView", &makeView<PopView>);
#else
    return openScreen(popping, "popView", nullptr);
#endif
}

bool Main::loadRide() {
#ifdef ABCPLAY_HAS_RIDE
    return openScreen(ride, "rideView", &makeView<RideView>);
#else
    return openScreen(ride, "rideView", nullptr);
#endif
}

// Clearing current_ makes the back key act on the menu again and lets the same kind be opened
// anew. The reference in last_ remains, so the view is not destroyed while its own HOME_CLICK is
// still being dispatched.
void Main::onHome() {
    if (current_.view) removeChild(current_.view.get());
    current_ = {};
    playBackgroundMusic();
}

// Swaps the open screen for the alphabets screen while the whole shell is hidden, then shows it
// again after 100 ms. Unlike onHome it does not restart the background music.
void Main::onRelearn() {
    setVisible(false);
    if (current_.view) removeChild(current_.view.get());
    current_ = {};
    loadAlphabets();
    rt::Runtime::get().timers().setTimeout(lifetime(), 100, guard([this] { setVisible(true); }));
}

// Builds the bar with the info button and the volume toggle, picks its height from the screen's
// shape, and finally corrects that height so the controls stay reachable.
void Main::addFooter() {
    const double W = Device::Width, H = Device::Height;
    menuBar_ = std::make_shared<MenuBar>();
    addChild(menuBar_);

    infoBtn_ = std::make_shared<Info>();
    infoBtn_->setName("infoBtn");
    infoBtn_->setX(W - infoBtn_->width() - 10);
    infoBtn_->setY(15);
    infoBtn_->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) { onInfoClick(); }));
    menuBar_->addChild(infoBtn_);

    const double ratio = Device::ResolutionRatio();
    // A ratio of 1.78 puts the bar at H, 1.65 at H - 20 and 1.5 at H - 50. The comparisons are
    // strict, so exactly 1.7 takes the middle case and exactly 1.6 the last.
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
    // Follows the info button's position, which must therefore be set first: 15 + 8 = 23.
    volumeBtn_->setY(infoBtn_->y() + 8);
    volumeBtn_->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) { onVolumeClick(); }));

    // The stage ends at the window's bottom edge, so on tall screens the placement above would put
    // the info button and the toggle below it, out of reach. Lift the bar just enough to keep them
    // on the stage.
    const double controlsBottom = std::max(infoBtn_->getBounds(menuBar_.get()).y + infoBtn_->height(),
                                           volumeBtn_->getBounds(menuBar_.get()).y + volumeBtn_->height());
    // The minimum can only raise the bar. With H = 480 and controls ending 60 below the bar's
    // origin, the limit is 480 - 60 - 4 = 416: a bar at 480 moves up to 416, one at 400 stays.
    menuBar_->setY(std::min(menuBar_->y(), H - controlsBottom - 4));
}

// The toggle's current frame is the state: frame 1 gives full volume, any other frame silence.
// This changes musicPlayer_ alone, not the mixer-wide volume.
void Main::onVolumeClick() {
    musicPlayer_->setVolume(volumeBtn_->currentFrame() == 1 ? 1 : 0);
}

// Does nothing when no dialog is held. The pointer is cleared as well because onBack consults
// dialog_ to see whether a dialog is up.
void Main::removeDialog() {
    if (dialog_) removeChild(dialog_.get());
    dialog_.reset();
}

// The panel opens only after a YES in the dialog, and infoOpen_ turns further taps away while the
// panel is showing.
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
    // The panel was added last and would lie over the bar, so the bar, whose rating icons the
    // panel has just been given, is moved back to the top.
    setChildIndex(menuBar_.get(), numChildren() - 1);
}

// Undoes openInfoPanel: the panel releases the icons before its pointer is dropped, the icons
// return to frame 1, and clearing infoOpen_ lets the info button work again.
void Main::closeInfoPanel() {
    if (infoPanel_) {
        removeChild(infoPanel_.get());
        infoPanel_->releaseIcons();
    }
    infoPanel_.reset();
    infoOpen_ = false;
    menuBar_->ratingIcons->gotoAndStop(1);
}

void Main::onBack(rt::Event& event) {
    if (event.key != rt::Event::KEY_BACK) return;
    // Applies to every back press, even one that an open dialog then swallows, so the platform's
    // default action is suppressed and leaving the app is decided here.
    event.preventDefault();
    event.stopImmediatePropagation();
    // A shell dialog is already up (the grown-up check, or a prompt that a failed screen left over
    // itself): no second one.
    if (dialog_ && dialog_->parent() == this) return;
    if (current_.view) {
        // A screen whose onBack throws must not leave the user stuck: the failure is logged and
        // control falls through to checkFeedback, which offers the way out.
        try {
            current_.onBack();
            return;
        } catch (const std::exception& e) {
            log(std::string("onBack failed: ") + e.what());
        } catch (...) {
            log("onBack failed");
        }
    }
    checkFeedback();
}

// Leaves at once if feedback was already given, otherwise asks first. getData runs before the flag
// is read so that the decision rests on the stored answer.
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
    dialog_->messages("FEEDBACK!", feedbackMessage, "OK", "Later");
    dialog_->yesBtn->gotoAndStop(1);
    dialog_->noBtn->gotoAndStop(5);
    dialog_->yesBtn->txt->setText("OK");
    addChild(dialog_);
}

void Main::onOK(rt::Event&) {
    removeDialog();
    // The flag is set and saved before the browser opens, so the answer is kept even if the user
    // does not come back. The app is not closed here, unlike in onLater.
    SO::feedbacked = true;
    SO::saveData();
    rt::Runtime::get().application().navigateToURL(Model::findText("FeedbackURL"), "_blank");
}

// Leaves SO::feedbacked untouched, so the prompt appears again the next time the user tries to
// leave.
void Main::onLater(rt::Event&) {
    removeDialog();
    rt::Runtime::get().application().exit();
}
