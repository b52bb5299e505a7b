/*
 * Runs rides as a state machine driven by sound, road, timer and touch events. A play tap picks a
 * set and starts the road and the voice; each SOUND_CHANGE adds a label to the truck, and the
 * road's STOPPED event creates the items. An item flies out on a timer, is dragged by press and
 * release, and leaves on a second timer once matched. The result comes when score reaches
 * totalItems. Sounds and timers can end after the phase that started them, so state_ decides
 * whether they still count.
 */
#include "app/activities/ride/RideView.h"

#include <algorithm>
#include <cmath>

#include "app/activities/ride/RepeatBtn.h"
#include "app/activities/ride/RidePlayBtn.h"
#include "app/activities/ride/RideRoad.h"
#include "app/activities/ride/Truck.h"
#include "app/library/AppLogo.h"
#include "app/library/CloseBtn.h"
#include "app/library/HelpButton.h"
#include "app/library/VolumeToggleButton.h"
#include "app/media/SoundPlayer.h"
#include "app/model/Model.h"
#include "app/service/SO.h"
#include "app/service/Service.h"
#include "app/utils/Device.h"
#include "app/utils/Randomizer.h"
#include "app/view/AlertView.h"
#include "app/view/BackGround.h"
#include "app/view/icons/ObjectBox.h"
#include "runtime/app/Runtime.h"
#include "runtime/display/Drawing.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"

namespace {

constexpr rt::Color letterColor = 0xEE5C68;
constexpr int maxItemsPerSlot = 4;
constexpr double labelX = 173, labelY = 100;
constexpr double roadY = 766, truckY = 590;
constexpr double itemX = 175, tileDy = 100, pictureDy = 50, landingDx = 12;
constexpr double pictureSize = 80;
constexpr double tileFlyMs = 300, tileFlyStepMs = 300, pictureFlyMs = 1800, pictureFlyStepMs = 300;
constexpr double removeMs = 1000;
// A finger that wobbles this little between press and release has tapped, not dragged.
constexpr double tapSlop = 6;

void log(const std::string& line) {
    rt::Runtime::get().log(line);
}

std::shared_ptr<rt::DisplayObject> art(const char* name, const char* path, double x, double y) {
    auto drawing = rt::Drawing::fromLibrary(path);
    drawing->setName(name);
    drawing->setX(x);
    drawing->setY(y);
    return drawing;
}

struct LetterText {
    std::string text;
    double size;
};

// Letter tiles and slot labels alike: the display name of a conjunct drawn from its clip, else the
// letter's name.
LetterText letterText(pugi::xml_node letter) {
    std::string display = Model::text(letter, "DisplayName");
    if (Model::isNonDevnagari(display)) return {display, 35};
    return {Model::text(letter, "Name"), 52};
}

}  // namespace

// Five slots with at most four items each need 20 points, one for each item.
const std::array<rt::Point, RideView::scatterPoints> RideView::scatter = {{
    {75, 20},   {8, 110},   {120, 120}, {440, 20},  {260, 470}, {480, 120}, {50, 230},
    {20, 360},  {90, 460},  {190, 200}, {140, 310}, {190, 400}, {310, 160}, {290, 270},
    {290, 370}, {430, 230}, {390, 340}, {375, 455}, {510, 310}, {490, 430},
}};

RideView::RideView() {
    snd = std::make_shared<SoundPlayer>();
    snd2 = std::make_shared<SoundPlayer>();
    bgSnd = std::make_shared<SoundPlayer>(SoundGroup::music);

    // Shown with the result only; until then they lie beneath the background.
    rideStar = addChild(art("rideStar", "Assets/Library/RideView_rideStar.svg", 200, 110));
    replayBtn = std::make_shared<RepeatBtn>();
    replayBtn->setName("replayBtn");
    replayBtn->setX(240);
    replayBtn->setY(Device::byHeight(480));
    addChild(replayBtn);
    thanksIcon =
        addChild(art("thanksIcon", "Assets/Library/RideView_thanksIcon.svg", 140, Device::byHeight(320)));
    for (auto* hidden : {rideStar.get(), static_cast<rt::DisplayObject*>(replayBtn.get()), thanksIcon.get()})
        hidden->setVisible(false);

    background_ = addBackground();
    appLogo = addLogo(0.5, 20, 10);

    sun = art("sun", "Assets/Library/RideView_sun.svg", 440, Device::byHeight(210));
    road = std::make_shared<RideRoad>();
    road->setName("road");
    // The road, the truck on it and the buttons above keep their places on any stage's height; the
    // truck stands on the road whatever that height.
    road->setY(Device::byHeight(roadY));
    truck = std::make_shared<Truck>();
    truck->setName("truck");
    // Keeps the truck 766 - 590 = 176 px above the road's origin, wherever byHeight has put the
    // road.
    truck->setY(road->y() - roadY + truckY);
    closeBtn = std::make_shared<CloseBtn>();
    closeBtn->setName("closeBtn");
    closeBtn->setX(535);
    closeBtn->setY(5);
    rideLogo = art("rideLogo", "Assets/Library/RideView_rideLogo.svg", 80, 96);
    volToggleBtn = std::make_shared<VolumeToggleButton>();
    volToggleBtn->setName("volToggleBtn");
    volToggleBtn->setX(40);
    volToggleBtn->setY(Device::byHeight(440));
    playBtn = std::make_shared<RidePlayBtn>();
    playBtn->setName("playBtn");
    playBtn->setX(300);
    playBtn->setY(Device::byHeight(420));
    helpBtn = std::make_shared<HelpButton>();
    helpBtn->setName("helpBtn");
    helpBtn->setX(490);
    helpBtn->setY(Device::byHeight(433));
    for (const rt::Container::Ptr& child : std::initializer_list<rt::Container::Ptr>{
             sun, road, truck, closeBtn, appLogo, rideLogo, volToggleBtn, playBtn, helpBtn}) {
        child->setVisible(true);
        addChild(child);
    }

    // The store is read before sets_ takes its position from letterId; the other way round the
    // ride would resume from a value not yet loaded.
    SO::getData();
    sets_.resume(SO::letterId);
    truck->setPosition("intro");

    // The arrow stays hidden and the music toggle off until endIntro, but a tap on the button
    // already starts the game, as its handler checks only state_.
    playBtn->arrow->setVisible(false);
    playBtn->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) {
                                  if (state_ == State::intro) initGame();
                              }));
    volToggleBtn->enabled = false;
    volToggleBtn->addEventListener(ToggleButton::CLICKED, guard([this](rt::Event&) { onMusicToggle(); }));
    helpBtn->gotoAndStop(2);
    helpBtn->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) {
                                  if (state_ != State::intro) return;
                                  // Help shares snd with the introduction. If it is asked for
                                  // while introOpen_ is still set, the end of the help sound
                                  // closes the introduction as well.
                                  mainUse_ = MainUse::help;
                                  snd->playSound(Model::getPages("LetterRideIntro1"));
                              }));
    closeBtn->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) { showExitAlert(); }));
    replayBtn->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) { replay(); }));
    road->addEventListener(RideRoad::STOPPED, guard([this](rt::Event&) { onRoadStopped(); }));

    snd->addEventListener(SoundPlayer::FINISH, guard([this](rt::Event&) { onMainFinish(); }));
    // When the driver's lines at the stop are over, the ride music comes back for the placing
    // phase. In a later state the event is ignored.
    snd2->addEventListener(SoundPlayer::FINISH, guard([this](rt::Event&) {
                               if (state_ == State::placing) playBgMusic();
                           }));
    // Set before the sound starts, because onMainFinish reads it to tell what snd has just
    // finished.
    mainUse_ = MainUse::intro;
    snd->playSound(Model::getPages("LetterRideLaunch") + "," + Model::getPages("LetterRideHorn") + "," +
                   Model::getPages("LetterRideIntro1"));

    // Held as a member for as long as the load runs; both handlers release it when an answer
    // arrives.
    rideService_ = std::make_shared<Service>(rideFile);
    rideService_->addEventListener(Service::LOADED, guard([this](rt::Event& e) { onRideLoaded(e); }));
    rideService_->addEventListener(Service::SERVICE_ERROR, guard([this](rt::Event& e) { onRideError(e); }));

    // The release is heard on the stage and not on the box, so a drag ends wherever the finger
    // lifts.
    listenOnStage(rt::Event::MOUSE_UP, stageUpListener_, [this](rt::Event&) {
        if (selectedObj) onObjRelease();
    });
}

RideView::~RideView() = default;

bool RideView::onBack() {
    // The confirmation opens only if answerExitDialogNo returns false. Both ways the method
    // returns true.
    if (!answerExitDialogNo()) showExitAlert();
    return true;
}

// ---- intro -------------------------------------------------------------------------------------

void RideView::onRideLoaded(rt::Event& event) {
    rideService_.reset();
    std::string error;
    // The nodes in rideList and gameLetters_ are only handles into parsed documents, so rideXml_
    // must live as long as rideList is used.
    rideXml_ = Model::parse(event.data, &error);
    if (!rideXml_) {
        log(std::string(rideFile) + " is not well-formed XML: " + error);
        // rideList stays empty here, so a play tap from now on logs a message and starts nothing.
        fileState_ = FileState::failed;
    } else {
        rideList = Model::children(rideXml_->document_element(), "LetterSequence");
        fileState_ = FileState::ready;
        if (rideList.empty()) log(std::string(rideFile) + " holds no LetterSequence");
    }
    // Makes up for a play tap that came during the load. This must follow the change of
    // fileState_, or initGame would see loading and merely set the flag again.
    if (startPending_) {
        startPending_ = false;
        if (state_ == State::intro) initGame();
    }
}

void RideView::onRideError(rt::Event& event) {
    rideService_.reset();
    // Unlike a malformed file, a failed load also drops the waiting tap without calling initGame.
    // Later taps find an empty rideList and leave the screen as it is.
    fileState_ = FileState::failed;
    log(std::string(rideFile) + " could not be loaded: " + event.data);
    startPending_ = false;
}

void RideView::onMainFinish() {
    switch (mainUse_) {
        case MainUse::intro:
        case MainUse::help:
            // introOpen_ lets this happen once: help played after the introduction does not
            // restart the music or the arrow.
            if (introOpen_ && state_ == State::intro) endIntro();
            break;
        case MainUse::result:
            if (state_ == State::result) playBgMusic();
            break;
    }
}

void RideView::endIntro() {
    // Opens up the rest of the intro screen: the button starts to pulse, the toggle answers, and
    // the quiet loop begins.
    introOpen_ = false;
    playBtn->arrow->setVisible(true);
    playBtn->play();
    volToggleBtn->enabled = true;
    playIntroMusic();
}

void RideView::playIntroMusic() {
    bgSnd->playSound(Model::getPages("LoopMusicLetterRideIntro"), true);
    bgSnd->setVolume(0.2);
}

void RideView::onMusicToggle() {
    if (state_ != State::intro) return;
    // Selected means muted. Switching back starts the loop again through playIntroMusic, which
    // also sets its volume.
    if (volToggleBtn->selected()) {
        bgSnd->stopSound();
    } else {
        playIntroMusic();
    }
}

// ---- game --------------------------------------------------------------------------------------

bool RideView::chooseSet() {
    // A successful call moves the position in sets_ forward, so call this once per ride; a second
    // call would skip a set.
    const auto choice = sets_.next(rideList, static_cast<int>(Model::letterRideList.size()));
    if (!choice) return false;
    firstLetter = choice->firstLetter;
    // A choice of firstLetter 10 and count 5 copies the letters at 10 to 14. RideSets has already
    // cut count to the end of the list, so the range cannot run past it.
    gameLetters_.assign(Model::letterRideList.begin() + choice->firstLetter,
                        Model::letterRideList.begin() + choice->firstLetter + choice->count);
    return true;
}

void RideView::initGame() {
    if (fileState_ == FileState::loading) {
        // The file is on its way; the game starts as soon as it is there.
        startPending_ = true;
        return;
    }
    // The empty check comes first, so chooseSet runs only when there are sets. On return state_ is
    // unchanged and the same button can be tapped again.
    if (rideList.empty() || !chooseSet()) {
        log("no ride set can be played");
        return;
    }

    // From here on the ride is certain to start. The block serves both the first play and a
    // replay, so it hides the intro's parts and the result's parts together.
    introOpen_ = false;
    for (auto* hidden :
         {static_cast<rt::DisplayObject*>(playBtn.get()), static_cast<rt::DisplayObject*>(helpBtn.get()),
          static_cast<rt::DisplayObject*>(volToggleBtn.get()), sun.get(), rideLogo.get(), rideStar.get(),
          static_cast<rt::DisplayObject*>(replayBtn.get()), thanksIcon.get()}) {
        hidden->setVisible(false);
    }
    playBtn->stop();
    // Set before the road plays, because onRoadStopped ignores a stop that comes in any other
    // state.
    state_ = State::driving;
    truck->startTruck();
    road->play();
    snd->stopSound();
    bgSnd->stopSound();

    // Everything a former ride left behind is reset before the voice starts; labelAlpha reads
    // stopped_ and tileLanded_ for each new label.
    stopped_ = false;
    resultShown_ = false;
    tileLanded_.fill(false);
    letterSndId = 0;
    score = 0;
    totalItems = 0;

    std::string list = Model::getPages("LetterRideConsignment");
    for (const auto& letter : gameLetters_) {
        // Appended in two steps: GCC 12 misreports `"," + text` in release builds.
        list += ',';
        list += Model::text(letter, "Audios/AudioLetter");
    }
    if (letterSnd) letterSnd->stopSound();
    // Each ride gets a new player. The handlers compare their own player with letterSnd, so a late
    // event from the former one can neither add a label nor start music.
    letterSnd = std::make_shared<SoundPlayer>();
    auto* player = letterSnd.get();
    // Labels are counted, not matched to sounds: each change adds the label for letterSndId and
    // moves on by one, so the order of list must follow gameLetters_.
    letterSnd->addEventListener(SoundPlayer::SOUND_CHANGE, guard([this, player](rt::Event&) {
                                    if (player == letterSnd.get() && state_ != State::closed) addSlotLabel();
                                }));
    letterSnd->addEventListener(SoundPlayer::FINISH, guard([this, player](rt::Event&) {
                                    if (player != letterSnd.get() || state_ == State::closed) return;
                                    namesPlaying_ = false;
                                    // The names can end before or after the stop. Before it, the
                                    // ride music fills the rest of the drive; after it, the
                                    // driver's lines that had to wait are played.
                                    if (state_ == State::driving) {
                                        playBgMusic();
                                    } else if (stopLinesWaiting_) {
                                        playStopLines();
                                    }
                                }));
    // Both flags are set before the sound starts, since its FINISH handler clears the first and
    // reads the second.
    namesPlaying_ = true;
    stopLinesWaiting_ = false;
    letterSnd->playSound(list);

    // Sent last, so a listener finds the ride already in the driving state with its set chosen.
    dispatchEvent(START_CLICK);
}

void RideView::playBgMusic() {
    bgSnd->playSound(Model::getPages("LoopMusicLetterRide"), true);
    bgSnd->setVolume(0.5);
}

// Full while driving. After the stop a label is full only if its tile is home: with just tile 2
// home, slots 0 to 4 give 0.3, 0, 1, 0 and 0.
double RideView::labelAlpha(int slot) const {
    if (!stopped_ || tileLanded_[static_cast<std::size_t>(slot)]) return 1;
    return slot == 0 ? 0.3 : 0;
}

void RideView::addSlotLabel() {
    // A further sound change after the last letter adds nothing, which also keeps the index below
    // within gameLetters_.
    if (letterSndId >= slotCount()) return;
    const int slot = letterSndId;
    auto [text, size] = letterText(gameLetters_[static_cast<std::size_t>(slot)]);
    auto label = std::make_shared<ObjectBox>();
    label->setName("txtBox_" + std::to_string(slot));
    label->addText(text, size, letterColor, 0, false, "", Model::language());
    // Centres the label on its slot, so the text must be set first to give a width: slot 2 with a
    // width of 40 gives 172 - 20 + 173 = 325.
    label->setX(slot * slotPitch - label->width() / 2 + labelX);
    label->setY(labelY);
    label->setMouseEnabled(false);
    // A stop that came before this letter was spoken has already dimmed the labels.
    label->setAlpha(labelAlpha(slot));
    // As a child of the truck the label travels with it, and it is found again later by its name.
    truck->addChild(label);
    ++letterSndId;
}

// The driver's lines at the stop wait for the letter names still being read, however long the
// recordings last: no line starts over a name.
void RideView::playStopLines() {
    // Called at the stop and, if the names were still running then, a second time from their
    // FINISH handler, which clears namesPlaying_ first so that the lines can start.
    stopLinesWaiting_ = namesPlaying_;
    if (stopLinesWaiting_) return;
    snd2->playSound(Model::getPages("LetterRideWatchOut") + "," + Model::getPages("LetterRideTobbiSad"));
}

void RideView::onRoadStopped() {
    if (state_ != State::driving) return;
    // State and stopped_ change before anything else here: the sound handlers test the first, and
    // the dimming of labels below needs the second.
    state_ = State::placing;
    stopped_ = true;

    bgSnd->stopSound();
    playStopLines();
    truck->stopTruck();
    // Starts from a fixed x, so the elastic settling to 15 looks the same wherever startTruck's
    // motion has left the truck.
    truck->setX(0);
    rt::Runtime::get().tweens().to(truck, 2, {.x = 15}, rt::Ease::elasticOut);

    // One shuffled order serves all slots. makeItem indexes it by the running item number, so
    // items of different slots draw from the same points.
    auto order = Randomizer::getRandomNumbers(scatterPoints - 1);
    totalItems = 0;
    for (int slot = 0; slot < slotCount(); ++slot) {
        // A label is missing here if its letter has not been spoken yet; addSlotLabel gives it the
        // same alpha when it comes.
        if (auto label = truck->getChildByName("txtBox_" + std::to_string(slot)))
            label->setAlpha(labelAlpha(slot));
        pugi::xml_node letter = gameLetters_[static_cast<std::size_t>(slot)];
        auto pictures = Model::descendants(letter, "ImageUrl");
        auto words = Model::descendants(letter.child("Words"), "Word");
        // The count includes the tile: six pictures give four items, a tile and three pictures,
        // while a letter with EligibleForGame "0" gives the tile alone.
        int n = std::min<int>(maxItemsPerSlot, static_cast<int>(pictures.size()));
        if (Model::attribute(letter, "EligibleForGame") == "0") n = 1;
        // The tile is the slot's letter itself: it comes even for a record without pictures.
        n = std::max(n, 1);
        for (int k = 0; k < n; ++k) makeItem(slot, k, letter, pictures, words, order);
    }
}

void RideView::makeItem(int slot, int k, pugi::xml_node letter, const std::vector<pugi::xml_node>& pictures,
                        const std::vector<pugi::xml_node>& words, const std::vector<int>& order) {
    // The item's number across all slots, from 0 to at most 19. It picks the scatter point and
    // spaces out the pictures' delays.
    const int t = totalItems;
    auto item = std::make_shared<Item>();
    item->slot = slot;
    item->k = k;
    item->box = std::make_shared<ObjectBox>();
    auto& box = *item->box;
    box.setName("word_" + std::to_string(slot) + "_" + std::to_string(k));
    box.setX(slot * slotPitch + itemX);
    double delay = 0;
    if (k == 0) {
        auto [text, size] = letterText(letter);
        box.addText(text, size, letterColor, 0, false, Model::text(letter, "Audios/AudioLetter") + ".onPress",
                    Model::language());
        // isMatched finds the slot through this id. A picture passes its slot to addImage instead.
        box.id = slot;
        box.setY(truck->y() + tileDy);
        // Tiles leave at 300 ms for slot 0 up to 1500 ms for slot 4. The earliest picture, with t
        // = 1, waits 300 + 1800 = 2100 ms, so the tiles go first.
        delay = slot * tileFlyStepMs + tileFlyMs;
    } else {
        // Item 0 is the tile, so picture k goes with word k - 1 and the picture at index 0 is not
        // shown. If there are fewer words than pictures, an empty node stands in for the word.
        pugi::xml_node word = static_cast<std::size_t>(k - 1) < words.size()
                                  ? words[static_cast<std::size_t>(k - 1)]
                                  : pugi::xml_node();
        box.addImage(Model::text(pictures[static_cast<std::size_t>(k)]), "",
                     Model::text(word, "Audios/AudioWord") + ".onPress", slot, pictureSize, pictureSize,
                     false, true, 0, 0);
        box.setAlpha(0);
        box.setY(truck->y() + pictureDy);
        delay = t * pictureFlyStepMs + pictureFlyMs;
    }
    rt::Point target = scatter[static_cast<std::size_t>(order[static_cast<std::size_t>(t)])];
    // Above the truck on any stage's height, as above it on the 1000 px one.
    target.y = Device::byHeight(target.y);
    // Until its fly-out an item is part of the load: presses go to the truck beneath, so a hidden
    // picture neither speaks nor comes away.
    box.setMouseEnabled(false);
    addChild(item->box);
    // The item owns the box and the box owns its listeners, so a shared pointer captured in them
    // would keep all three alive for good. After removal the lock fails and a late callback does
    // nothing.
    std::weak_ptr<Item> weak = item;
    item->box->addEventListener(rt::Event::MOUSE_DOWN, guard([this, weak](rt::Event&) {
                                    if (auto it = weak.lock()) onObjPress(it);
                                }));
    // A picture that cannot be shown could never be dragged home: the game goes on without it.
    item->box->addEventListener(ObjectBox::FAILED, guard([this, weak](rt::Event&) {
                                    if (auto it = weak.lock()) dropMissing(it);
                                }));
    // This list is what keeps the item alive; the listeners and the timer below hold only weak
    // pointers.
    items_.push_back(item);
    ++totalItems;
    later(delay, [this, weak, target] {
        if (auto it = weak.lock()) setFlyObject(it, target);
    });
}

void RideView::dropMissing(const std::shared_ptr<Item>& item) {
    // A landed item is left alone: it has already been scored, and removeIt will take it away.
    if (state_ != State::placing || item->landed) return;
    // If the child is holding it, the drag must end first, or the release would act on a box that
    // has left the screen.
    if (item->box == selectedObj) {
        selectedObj->stopDrag();
        selectedObj.reset();
    }
    removeChild(item->box.get());
    std::erase(items_, item);
    // With four items and three scored, losing the last makes both counts 3. If landed items are
    // still waiting for removal, removeIt shows the result; only an empty list needs it done here.
    --totalItems;
    // Nothing left to land: this was what the result waited for.
    if (items_.empty() && score == totalItems && !resultShown_) showResult();
}

void RideView::setFlyObject(const std::shared_ptr<Item>& item, rt::Point target) {
    if (item->landed || item->box == selectedObj) return;
    // The item can be caught from the start of its flight, not just on arrival.
    item->grabbable = true;
    item->box->setMouseEnabled(true);
    rt::Runtime::get().tweens().to(item->box, 1, {.x = target.x, .y = target.y, .alpha = 1});
    playEffect("LetterRidePoke");
}

void RideView::onObjPress(const std::shared_ptr<Item>& item) {
    // selectedObj doubles as a lock: while one box is held, a press on another is ignored.
    if (state_ != State::placing || !item->grabbable || item->landed || selectedObj) return;
    auto& box = item->box;
    // A fly-out still under way would pull the item out of the child's hand.
    rt::Runtime::get().tweens().killTweensOf(box.get());
    // Cutting the flight short can leave a picture half transparent, which is why the alpha is set
    // to 1 below.
    selectedObj = box;
    box->setVisible(true);
    box->setAlpha(1);
    setChildIndex(box.get(), numChildren() - 1);
    // Remembers where the box was taken, for the tap test and for the way back after a wrong drop.
    // For an item caught in flight that is a point on its path, not its scatter point.
    sx = box->x();
    sy = box->y();
    box->startDrag();
    // The music stops with the press, and the release does not start it again.
    bgSnd->stopSound();
}

void RideView::onObjRelease() {
    // The box is copied and selectedObj cleared at once, so every way out of this method leaves
    // the next press free to take an item.
    auto box = selectedObj;
    selectedObj.reset();
    box->stopDrag();
    auto found = std::find_if(items_.begin(), items_.end(), [&](const auto& it) { return it->box == box; });
    if (found == items_.end()) return;
    auto item = *found;
    // Let go where it was taken: a tap to hear the word (the press spoke it), not a drop.
    if (std::hypot(box->x() - sx, box->y() - sy) <= tapSlop) {
        box->setX(sx);
        box->setY(sy);
        return;
    }
    if (isMatched(*item)) {
        // The score rises at the drop, about a second before the item is removed and the result is
        // checked.
        ++score;
        playEffect("CorrectBox");
        fadeIt(item);
    } else {
        rt::Runtime::get().tweens().to(box, 0.5, {.x = sx, .y = sy});
        playEffect("InCorrectBox");
    }
}

bool RideView::isMatched(const Item& item) const {
    // Only the item's own slot is tested, so a box that also overlaps a neighbouring slot still
    // matches. Without a hit box the drop counts as wrong.
    auto target = truck->hitBox(static_cast<int>(item.box->id));
    return target && item.box->hitTestObject(*target);
}

void RideView::fadeIt(const std::shared_ptr<Item>& item) {
    // Set first, so that a new press or a late FAILED event cannot touch the item while it waits
    // for removal.
    item->landed = true;
    auto& box = item->box;
    auto hit = truck->hitBox(item->slot);
    // Centres the box on the hit box, then moves it 12 px right: x 100 and width 80 with a box 60
    // wide give 100 + 10 + 12 = 122.
    const double x = hit->x() + (hit->width() - box->width()) / 2 + landingDx;
    const double y = truck->y() + tileDy;
    auto& tweens = rt::Runtime::get().tweens();
    // A box with text is a tile: it slides home and stays visible until its label takes over. A
    // picture fades out on the way instead.
    if (!box->txt->text().empty()) {
        tweens.to(box, 0.2, {.x = x, .y = y});
    } else {
        tweens.to(box, 1, {.x = x, .y = y, .alpha = 0});
    }
    std::weak_ptr<Item> weak = item;
    // The wait of 1000 ms equals the picture's fade, so it is gone from view when it is removed.
    later(removeMs, [this, weak] {
        if (auto it = weak.lock()) removeIt(it);
    });
}

void RideView::removeIt(const std::shared_ptr<Item>& item) {
    removeChild(item->box.get());
    std::erase(items_, item);
    // If two items land less than a second apart, the removal of the first may already find the
    // score complete. resultShown_ keeps the second removal from showing the result again.
    if (score == totalItems && !resultShown_) showResult();
    if (item->k == 0) {
        // The label now stands in for the tile. The flag is needed as well, because the label may
        // not exist yet if its name is still to be read.
        tileLanded_[static_cast<std::size_t>(item->slot)] = true;
        if (auto label = truck->getChildByName("txtBox_" + std::to_string(item->slot))) label->setAlpha(1);
    }
}

void RideView::showResult() {
    resultShown_ = true;
    // Leaving the placing state also blocks further presses and keeps the end of snd2 from
    // bringing the music back.
    state_ = State::result;
    snd2->stopSound();
    // Names still being read by now are stale: the result is spoken alone.
    if (letterSnd) letterSnd->stopSound();
    namesPlaying_ = stopLinesWaiting_ = false;
    // Makes onMainFinish start the ride music once these lines have ended.
    mainUse_ = MainUse::result;
    snd->playSound(Model::getPages("LetterRideTada") + "," + Model::getPages("LetterRideGoodJob") + "," +
                   Model::getPages("LetterRideThanks") + "," + Model::getPages("LetterRideApplause"));
    for (auto* shown : {rideStar.get(), static_cast<rt::DisplayObject*>(replayBtn.get()), thanksIcon.get()}) {
        shown->setVisible(true);
        // Being visible is not enough: these were added before the background, so each is raised
        // to the top.
        setChildIndex(shown, numChildren() - 1);
    }
    truck->setPosition("thankyou");
    truck->topCover->setVisible(false);
    // The position is saved only now, so a ride left halfway does not count and the same set comes
    // up when the screen is next opened.
    SO::letterId = sets_.toStore();
    SO::saveData();
    rt::Event over(GAME_OVER, true, true);
    dispatchEvent(over);
}

void RideView::removeSlotLabels() {
    // Goes through all the truck's slots and not slotCount(), and skips slots that have no label.
    for (int slot = 0; slot < Truck::slots; ++slot) {
        if (auto label = truck->getChildByName("txtBox_" + std::to_string(slot)))
            truck->removeChild(label.get());
    }
}

void RideView::replay() {
    if (state_ != State::result) return;
    // Must come before initGame: the new labels reuse the names txtBox_0 and up, and a lookup by
    // name could otherwise find an old one.
    removeSlotLabels();
    snd->stopSound();
    snd2->stopSound();
    if (letterSnd) letterSnd->stopSound();
    bgSnd->stopSound();
    initGame();
}

// ---- helpers -----------------------------------------------------------------------------------

void RideView::playEffect(const std::string& pageAsset) {
    // Each effect has a sequencer of its own, kept until it has finished.
    auto player = std::make_shared<SoundPlayer>(SoundGroup::effects);
    // The list keeps the player alive after this method returns. The listener captures a raw
    // pointer, as a shared one would make the player own itself.
    effects_.push_back(player);
    player->addEventListener(SoundPlayer::FINISH, guard([this, raw = player.get()](rt::Event&) {
                                 std::erase_if(effects_, [raw](const auto& p) { return p.get() == raw; });
                             }));
    player->playSound(Model::getPages(pageAsset));
}

// Runs fn after a delay unless the screen has been closed by then. Use it for delayed steps that
// touch the game.
void RideView::later(double ms, std::function<void()> fn) {
    after(ms, [this, fn = std::move(fn)] {
        if (state_ != State::closed) fn();
    });
}

void RideView::cancelPending() {
    // Timers go first, then the tweens of the truck and the remaining items, so nothing goes on
    // moving objects that are about to leave the screen.
    cancelTimers();
    auto& tweens = rt::Runtime::get().tweens();
    tweens.killTweensOf(truck.get());
    for (const auto& item : items_) tweens.killTweensOf(item->box.get());
}

// ---- exit --------------------------------------------------------------------------------------

void RideView::showExitAlert() {
    if (state_ == State::closed) return;
    confirmExit(ExitDialogs::one, [this] { onExitYes(); });
}

void RideView::onExitYes() {
    // Closed comes first, so any sound event or delayed step that still arrives during the
    // teardown finds the game over.
    state_ = State::closed;
    snd->stopSound();
    snd2->stopSound();
    if (letterSnd) letterSnd->stopSound();
    bgSnd->stopSound();
    road->stop();
    // The drag ends while the box is still on the screen; the children are removed further down.
    if (selectedObj) selectedObj->stopDrag();
    selectedObj.reset();
    cancelPending();
    stopListeningOnStage(stageUpListener_);
    while (numChildren() > 0) removeChildAt(numChildren() - 1);
    // Sent after the teardown, when sounds, timers and children are already dealt with, so the
    // listener may let go of this view.
    dispatchEvent(HOME_CLICK);
}
