#include "app/activities/letters/AlphabetsView.h"

#include <cmath>
#include <cstdlib>

#include "app/activities/letters/Arrow.h"
#include "app/activities/letters/HomeBtn.h"
#include "app/library/AppLogo.h"
#include "app/library/Let1.h"
#include "app/library/VolumeBtn.h"
#include "app/media/SoundPlayer.h"
#include "app/model/Model.h"
#include "app/utils/Device.h"
#include "app/utils/LetterKeys.h"
#include "app/view/BackGround.h"
#include "app/view/icons/ObjectBox.h"
#include "runtime/app/Runtime.h"
#include "runtime/display/Container.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"
#include "runtime/time/Tweens.h"

namespace {

constexpr rt::Color red = 0xff0000;
constexpr rt::Color yellow = 0xffcc33;
constexpr rt::Color white = 0xffffff;
constexpr rt::Color black = 0;
constexpr rt::Color darkOutline = 0x2b2118;
constexpr double outlineWidth = 3;
constexpr double slideSeconds = 0.5;
// The upcoming preview's band at the foot of the stage: a picture 100 high, or a letter from H - 75.
constexpr double previewBand = 100;
constexpr double previewGap = 6;
// A slide on screen this long during a move is one the eye follows: it gets its picture. Those
// flying past in the fast part of a long move stay blank.
constexpr double followMs = 60;

// Bytes of the UTF-8 character that starts `text`.
std::size_t firstCharLength(const std::string& text) {
    if (text.empty()) return 0;
    auto c = static_cast<unsigned char>(text[0]);
    std::size_t n = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
    return std::min(n, text.size());
}

std::size_t charCount(const std::string& text) {
    std::size_t n = 0;
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    return n;
}

int sign(double v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

}  // namespace

AlphabetsView::AlphabetsView() {
    letterSound = std::make_shared<SoundPlayer>();

    background_ = addBackground();

    appLogo = addLogo(1, 0, 5);

    homeBtn = std::make_shared<HomeBtn>();
    homeBtn->setName("homeBtn");
    addChild(homeBtn);
    Model::align(*homeBtn, "right", "bottom", -5, -5);

    auto home = guard([this](rt::Event&) { homeHandler(); });
    homeBtn->addEventListener(rt::Event::CLICK, home);
    appLogo->addEventListener(rt::Event::CLICK, home);
    listenOnStage(rt::Event::KEY_DOWN, keyListener_, &AlphabetsView::onKey);
    addEventListener(rt::Event::MOUSE_DOWN, guard([this](rt::Event& e) { pressBeside(e); }));

    initGrid();
}

AlphabetsView::~AlphabetsView() = default;

bool AlphabetsView::onBack() {
    homeHandler();
    return true;
}

void AlphabetsView::listenOnStage(const char* type, rt::ListenerId& id,
                                  void (AlphabetsView::*handler)(rt::Event&)) {
    Screen::listenOnStage(type, id, [this, handler](rt::Event& e) { (this->*handler)(e); });
}

// ---- grid --------------------------------------------------------------------------------------

void AlphabetsView::initGrid() {
    stopListeningOnStage(swipeListener_);

    letterList = Model::descendants(Model::root(), "Letter");
    fontType = Model::isHindi() ? "Hindi" : "normal";
    auto colors = Model::descendants(Model::root().child("Colors"), "Color");

    for (auto* part : {static_cast<rt::DisplayObject*>(gridContainer.get()),
                       static_cast<rt::DisplayObject*>(displayLetterBox.get()),
                       static_cast<rt::DisplayObject*>(letterContainer.get()),
                       static_cast<rt::DisplayObject*>(wordContainer.get()),
                       static_cast<rt::DisplayObject*>(repeatSndBtn.get())}) {
        if (part) removeChild(part);
    }
    gridContainer.reset();
    displayLetterBox.reset();
    letterContainer.reset();
    letterSlides_.clear();
    wordContainer.reset();
    repeatSndBtn.reset();
    removeUpcoming();

    appLogo->setScaleX(0.5);
    appLogo->setScaleY(0.5);
    Model::align(*appLogo, "center", "top", 0, 5);

    gridContainer = std::make_shared<rt::Container>();
    gridContainer->setName("gridContainer");
    const bool hindi = Model::isHindi();
    const int columns = hindi ? 6 : 5;
    const double rowHeight = hindi ? 80 : 100;
    const double columnWidth = Device::Width / columns;
    for (std::size_t i = 0; i < letterList.size(); ++i) {
        const auto& letter = letterList[i];
        std::string text = Model::text(letter, "Name");
        double size = 70;
        std::string font = hindi ? "Hindi" : "default";
        if (hindi && Model::isNonDevnagari(Model::text(letter, "DisplayName"))) {
            text = Model::text(letter, "DisplayName");
            size = 45;
        }
        rt::Color color = black;
        if (!colors.empty()) {
            auto pick = static_cast<std::size_t>(std::floor(rt::Runtime::get().random() * colors.size()));
            color = Device::getColor(Model::text(colors[std::min(pick, colors.size() - 1)]));
        }
        auto box = std::make_shared<ObjectBox>();
        box->addText(text, size, color, 0, false, "", font);
        if (box->txt) box->txt->setOutline(outlineWidth, outlineFor(color));
        // A conjunct drawn from the clip gets the same ring; a tint would colour the ring too.
        for (const auto& child : box->children()) {
            if (auto let = std::dynamic_pointer_cast<Let1>(child)) {
                let->setTint(std::nullopt);
                let->setGlyph(color, outlineWidth / std::max(let->scaleY(), 0.01), outlineFor(color));
            }
        }
        box->id = static_cast<double>(i);
        box->setName("grid_" + std::to_string(i));
        placeInCell(*box, {columnWidth * static_cast<double>(i % columns),
                           std::floor(static_cast<double>(i / columns)) * rowHeight, columnWidth, rowHeight});
        box->addEventListener(rt::Event::CLICK,
                              guard([this, i](rt::Event&) { onGridLetterSelect(static_cast<int>(i)); }));
        gridContainer->addChild(box);
    }
    gridContainer->setX((Device::Width - gridContainer->width()) / 2);
    gridContainer->setY(appLogo->height() + 30);
    addChild(gridContainer);
    playTapMusic();
}

// A pair wider than its column ("Mm", "Ww") is scaled down to fit; every letter stands in the
// middle of its cell, and the whole cell takes its taps, not only the ink.
void AlphabetsView::placeInCell(ObjectBox& box, const rt::Rect& cell) {
    const double inkW = box.width(), inkH = box.height();
    const double scale = inkW > cell.w && inkW > 0 ? cell.w / inkW : 1;
    box.setScaleX(scale);
    box.setScaleY(scale);
    box.setX(cell.x + (cell.w - inkW * scale) / 2);
    box.setY(cell.y + inkH * (1 - scale) / 2);
    auto area = std::make_shared<rt::Shape>();
    area->setName("cell");
    area->fillRect({(cell.x - box.x()) / scale, (cell.y - box.y()) / scale, cell.w / scale, cell.h / scale},
                   0, 0);
    // Above the ink: a letter's text is taller than its row, and the row below keeps its own taps.
    box.addChild(area);
}

// Of a dark and a white ring, the one that stands out more from the letter's colour: each palette
// colour then reads at 3:1 or more against what surrounds it, whatever the background picture.
rt::Color AlphabetsView::outlineFor(rt::Color color) {
    return contrast(color, darkOutline) >= contrast(color, white) ? darkOutline : white;
}

double AlphabetsView::contrast(rt::Color a, rt::Color b) {
    auto luminance = [](rt::Color c) {
        auto channel = [](unsigned v) {
            double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel((c >> 16) & 0xff) + 0.7152 * channel((c >> 8) & 0xff) +
               0.0722 * channel(c & 0xff);
    };
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void AlphabetsView::playTapMusic() {
    if (tapMusic) tapMusic->stopSound();
    tapMusic = std::make_shared<SoundPlayer>();
    tapMusic->playSound(Model::getPages("PageInstructions") + "," + Model::getPages("GridBackgroundMusic"),
                        true);
}

void AlphabetsView::homeHandler() {
    if (tapMusic) tapMusic->stopSound();
    letterSound->stopSound();
    // The shell keeps the closed screen alive: a strip still moving would narrate over the menu.
    auto& tweens = rt::Runtime::get().tweens();
    if (letterContainer) tweens.killTweensOf(letterContainer.get());
    if (wordContainer) tweens.killTweensOf(wordContainer.get());
    dispatchEvent(HOME_CLICK);
}

// ---- letter strip ------------------------------------------------------------------------------

void AlphabetsView::onGridLetterSelect(int i) {
    if (tapMusic) tapMusic->stopSound();
    addLetters(i);
    if (Device::isMobile()) {
        listenOnStage(rt::Event::SWIPE, swipeListener_, &AlphabetsView::onSwipe);
    } else {
        letterContainer->addEventListener(rt::Event::MOUSE_DOWN,
                                          guard([this](rt::Event& e) { startSwap(e); }));
        listenOnStage(rt::Event::MOUSE_UP, stageUpListener_, &AlphabetsView::onMouseUp);
    }
    dispatchEvent(START_CLICK);
}

void AlphabetsView::addLetters(int i) {
    if (gridContainer) removeChild(gridContainer.get());
    gridContainer.reset();
    if (letterContainer) removeChild(letterContainer.get());

    letterContainer = std::make_shared<rt::Container>();
    letterContainer->setName("letterContainer");
    letterUpListener_ = 0;
    const double W = Device::Width;
    letterSlides_.clear();
    slideSoundArmed_.assign(letterList.size(), false);
    // Every slide is there from the start; its picture comes when a move brings it near.
    for (std::size_t k = 0; k < letterList.size(); ++k) {
        auto box = std::make_shared<ObjectBox>();
        box->setName("letter_" + std::to_string(k));
        box->setX(W * static_cast<double>(k) + W / 2);
        letterContainer->addChild(box);
        letterSlides_.push_back(box);
    }
    letterContainer->setY(appLogo->height() + 150);
    addChild(letterContainer);

    strip_.openLetter(i);
    tweenLetters();

    repeatSndBtn = std::make_shared<VolumeBtn>();
    repeatSndBtn->setName("repeatSndBtn");
    addChild(repeatSndBtn);
    Model::align(*repeatSndBtn, "left", "bottom", 5, -5);
    repeatSndBtn->addEventListener(rt::Event::CLICK,
                                   guard([this](rt::Event&) { letterSound->playSound(repeatSound); }));
}

void AlphabetsView::tweenLetters() {
    removeUpcoming();
    stopWaitingForNarration();
    letterContainer->setVisible(true);
    auto& tweens = rt::Runtime::get().tweens();
    if (wordContainer) {
        wordContainer->setVisible(false);
        // A word slide still running would end mid-move, narrate and free the lock of this move.
        tweens.killTweensOf(wordContainer.get());
    }
    tweens.killTweensOf(letterContainer.get());
    const double toX = -strip_.letter() * Device::Width;
    loadPicturesForMove(letterContainer->x(), toX);
    tweens.to(letterContainer, slideSeconds, {.x = toX}, rt::Ease::standard,
              guard([this] { onLettersTweenFinish(); }));
}

// Which slides the move shows long enough is worked out from its ease: near the end of a long move
// the slides before the destination pass slowly, in the fast part they fly by. Slides on screen
// now keep what they have until the move ends.
void AlphabetsView::loadPicturesForMove(double fromX, double toX) {
    const double W = Device::Width;
    const std::size_t n = letterSlides_.size();
    if (n == 0 || W <= 0) return;
    auto onScreen = [W](double stripX, std::size_t k) {
        const double left = stripX + W * static_cast<double>(k);
        return left > -W + 0.5 && left < W - 0.5;
    };
    constexpr int steps = 100;
    const double stepMs = slideSeconds * 1000 / steps;
    std::vector<double> shownMs(n, 0);
    for (int s = 0; s < steps; ++s) {
        const double x = fromX + (toX - fromX) * rt::Tweens::apply(rt::Ease::standard, (s + 0.5) / steps);
        // Only the two pages around -x can overlap the screen.
        const double first = std::floor(-x / W);
        for (double k = first; k <= first + 1; ++k) {
            if (k >= 0 && k < static_cast<double>(n) && onScreen(x, static_cast<std::size_t>(k)))
                shownMs[static_cast<std::size_t>(k)] += stepMs;
        }
    }
    const auto destination = static_cast<std::size_t>(std::max(0.0, -toX / W + 0.5));
    for (std::size_t k = 0; k < n; ++k) {
        // The destination's neighbours too, for the next move: their pictures are decoded while
        // this one runs, and come in frames that only move pictures along.
        const bool near = k + 1 >= destination && k <= destination + 1;
        const bool shown = near || shownMs[k] >= followMs;
        if (shown || !onScreen(fromX, k)) holdPicture(k, shown);
    }
}

void AlphabetsView::keepPicturesNear(std::size_t current) {
    for (std::size_t k = 0; k < letterSlides_.size(); ++k)
        holdPicture(k, SlideStrip::keepsPicture(k, current));
}

void AlphabetsView::holdPicture(std::size_t k, bool wanted) {
    ObjectBox& box = *letterSlides_[k];
    if (!wanted) {
        box.dropImage();
        return;
    }
    if (box.holdsImage()) return;
    const auto& letter = letterList[k];
    box.addImage(Model::text(letter, "ImageUrl"), "centerIt",
                 slideSoundArmed_[k] ? std::string() : Model::text(letter, "Audios/AudioLetter"));
    slideSoundArmed_[k] = true;
}

void AlphabetsView::onLettersTweenFinish() {
    const auto current = static_cast<std::size_t>(strip_.letter());
    keepPicturesNear(current);
    addCurrentDisplayLetterBox();
    addWords();
    wordContainer->addEventListener(rt::Event::MOUSE_DOWN, guard([this](rt::Event& e) { startWordSwap(e); }));
    strip_.unlock();
}

void AlphabetsView::addCurrentDisplayLetterBox() {
    if (displayLetterBox) removeChild(displayLetterBox.get());
    const auto& letter = letterList[static_cast<std::size_t>(strip_.letter())];

    displayLetterBox = std::make_shared<ObjectBox>();
    displayLetterBox->setName("displayLetterBox");
    displayLetterBox->addText("      ", 50, black, red, true);
    const double frameWidth = displayLetterBox->width();

    auto inner = std::make_shared<ObjectBox>();
    std::string displayName = Model::text(letter, "DisplayName");
    if (Model::isNonDevnagari(displayName)) {
        inner->addText(displayName, 30, black, 0, false, "", fontType);
    } else {
        inner->addText(Model::text(letter, "Name"), 50, black, 0, false, "", fontType);
    }
    displayLetterBox->addChild(inner);
    inner->setX((frameWidth - inner->width()) / 2 + 1);
    inner->setY(2);

    displayLetterBox->setX(Device::Width - 100);
    displayLetterBox->setY(appLogo->height());
    displayLetterBox->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) { showGrid(); }));
    addChild(displayLetterBox);

    std::string narration = Model::text(letter, "Audios/LetterDetailSound");
    if (speakName_) {
        const std::string name = Model::text(letter, "Audios/AudioLetter");
        if (!name.empty()) narration = narration.empty() ? name : name + "," + narration;
        speakName_ = false;
    }
    narrate(narration);
}

void AlphabetsView::narrate(const std::string& sound) {
    repeatSound = sound;
    letterSound->playSound(repeatSound);
    // One pending listener at most: a slide that arrives before the last narration ended waits for
    // its own narration only.
    if (narrationListener_ != 0) letterSound->removeEventListener(narrationListener_);
    narrationListener_ = letterSound->addEventListener(SoundPlayer::FINISH,
                                                       guard([this](rt::Event&) { addUcomingWordArrow(); }));
}

// ---- word strip --------------------------------------------------------------------------------

AlphabetsView::WordText AlphabetsView::getFirstLetter(const std::string& name, const std::string& language) {
    WordText out;
    if (language == "Hindi") {
        out.written = name;
        return out;
    }
    std::size_t n = firstCharLength(name);
    out.written = name.substr(n);
    if (language == "English") {
        out.first = name.substr(0, n);
        out.hasFirst = true;
    }
    return out;
}

void AlphabetsView::addWords() {
    if (wordContainer) removeChild(wordContainer.get());
    const auto& letter = letterList[static_cast<std::size_t>(strip_.letter())];
    wordList = Model::children(letter.child("Words"), "Word");

    wordContainer = std::make_shared<rt::Container>();
    wordContainer->setName("wordContainer");
    wordUpListener_ = 0;
    const double W = Device::Width, H = Device::Height;
    const std::string language = Model::language();
    for (std::size_t j = 0; j < wordList.size(); ++j) {
        const auto& word = wordList[j];
        auto slide = std::make_shared<ObjectBox>();
        slide->setName("word_" + std::to_string(j));
        slide->setY(H * static_cast<double>(j) + H / 2);

        auto written = std::make_shared<ObjectBox>();
        written->setName("writtenWord");
        std::string img = Model::attribute(word.child("Name"), "img");
        WordText text = getFirstLetter(Model::text(word, "Name"), language);
        if (!img.empty()) {
            written->addImage("Words/" + img, "centerIt");
        } else {
            written->addText(text.written, 40, yellow, red, false, "", fontType);
        }
        slide->addChild(written);
        written->setX(-(written->width() / 2));
        written->setY(H / 2 - 200);

        double leadWidth = 0;
        if (text.hasFirst) {
            auto first = std::make_shared<ObjectBox>();
            first->setName("firstLetter");
            first->addText(text.first, 40, white, red, false, "", fontType, 0);
            written->addChild(first);
            first->setX(-first->width() + 8);
            leadWidth = first->width();
        }

        std::string meaning = Model::text(word, "Meaning");
        if (charCount(meaning) > 1) {
            auto line = std::make_shared<ObjectBox>();
            line->setName("meaning");
            line->addText(meaning, 32, yellow, red, false, "", "MyriadPro");
            slide->addChild(line);
            line->setX(-(line->width() + leadWidth) / 2);
            double writtenHeight = written->height();
            line->setY(writtenHeight < 48 ? written->y() + 50 : written->y() + writtenHeight + 2);
            // Devanagari lines are taller: the word and its meaning go up rather than run into
            // the preview below them.
            const double over = H / 2 + line->y() + line->height() - (H - previewBand - previewGap);
            if (over > 0) {
                written->setY(written->y() - over);
                line->setY(line->y() - over);
            }
        }
        wordContainer->addChild(slide);
    }
    wordContainer->setX(W / 2);
    wordContainer->setVisible(false);
    addChild(wordContainer);
    wordPicturesAsked_ = false;
    strip_.resetWord();
}

// The word slides' pictures are asked for when they are about to be needed: when the preview
// invites the child down, or when a move down starts (a few frames of the move pass before they
// come into view). A child who only goes from letter to letter never has them decoded.
void AlphabetsView::askForWordPictures() {
    if (wordPicturesAsked_ || !wordContainer) return;
    wordPicturesAsked_ = true;
    for (std::size_t j = 0; j < wordList.size(); ++j) {
        auto slide =
            std::dynamic_pointer_cast<ObjectBox>(wordContainer->getChildByName("word_" + std::to_string(j)));
        if (!slide) continue;
        const auto& word = wordList[j];
        slide->addImage(Model::text(word, "ImageUrl"), "centerIt middleIt",
                        Model::text(word, "Audios/AudioWord"), static_cast<double>(j), 75, 50, true);
        // Under the written word and its meaning, as when it was the first child.
        if (slide->imgLoader) slide->setChildIndex(slide->imgLoader.get(), 0);
    }
}

bool AlphabetsView::letterShown() const {
    return letterContainer && letterContainer->visible();
}

void AlphabetsView::tweenWords(int d) {
    if (wordList.empty() || !wordContainer) return;
    askForWordPictures();
    removeUpcoming();
    stopWaitingForNarration();
    letterContainer->setVisible(false);
    wordContainer->setVisible(true);
    if (!strip_.stepWord(d, wordList.size())) {
        letterContainer->setVisible(true);
        wordContainer->setVisible(false);
    }
    auto& tweens = rt::Runtime::get().tweens();
    tweens.killTweensOf(wordContainer.get());
    tweens.to(wordContainer, slideSeconds, {.y = -strip_.word() * Device::Height}, rt::Ease::standard,
              guard([this] { onWordTweenFinish(); }));
}

void AlphabetsView::onWordTweenFinish() {
    strip_.unlock();
    if (letterShown()) {
        narrate(
            Model::text(letterList[static_cast<std::size_t>(strip_.letter())], "Audios/LetterDetailSound"));
    } else {
        narrate(Model::text(wordList[static_cast<std::size_t>(strip_.word())], "Audios/AudioWordDetail"));
    }
}

// ---- upcoming preview --------------------------------------------------------------------------

void AlphabetsView::removeUpcoming() {
    if (upcomingWord) removeChild(upcomingWord.get());
    if (upcomingArrow) removeChild(upcomingArrow.get());
    upcomingWord.reset();
    upcomingArrow.reset();
}

// The slide being left may still be narrating: its end must not bring a preview mid-move.
void AlphabetsView::stopWaitingForNarration() {
    if (narrationListener_ != 0) letterSound->removeEventListener(narrationListener_);
    narrationListener_ = 0;
}

void AlphabetsView::addUcomingWordArrow() {
    stopWaitingForNarration();
    removeUpcoming();
    if (letterList.empty()) return;

    const double W = Device::Width, H = Device::Height;
    const auto next = static_cast<std::size_t>(letterShown() ? strip_.word() : strip_.word() + 1);
    const auto current = static_cast<std::size_t>(strip_.letter());
    askForWordPictures();
    upcomingWord = std::make_shared<ObjectBox>();
    upcomingWord->setName("upcomingWord");
    double rotation = 0;
    std::string picture = next < wordList.size() ? Model::text(wordList[next], "ImageUrl") : std::string();
    if (!picture.empty()) {
        upcomingWord->addImage(picture, "center bottom", "", 0, 100, 100);
        rotation = 90;
    } else {
        const auto& letter = letterList[current];
        const bool last = current + 1 >= letterList.size();
        const bool special =
            Model::isNonDevnagari(Model::text(letter, "DisplayName")) ||
            (!last && Model::isNonDevnagari(Model::text(letterList[current + 1], "DisplayName")));
        std::string text = Model::text(letter, "NextLetter");
        double size = 40;
        if (special && !last) {
            text = Model::text(letterList[current + 1], "DisplayName");
            size = 30;
        }
        upcomingWord->addText(text, size, red, 0, false, "", fontType);
        upcomingWord->setX((W - upcomingWord->width()) / 2);
        upcomingWord->setY(H - 75);
    }
    addChild(upcomingWord);

    upcomingArrow = std::make_shared<Arrow>();
    upcomingArrow->setName("upcomingArrow");
    upcomingArrow->setRotation(rotation);
    upcomingArrow->setX(W / 2 + 100);
    upcomingArrow->setY(H - 70);
    addChild(upcomingArrow);

    auto tap = guard([this](rt::Event&) { onUpcomingTap(); });
    upcomingWord->addEventListener(rt::Event::CLICK, tap);
    upcomingArrow->addEventListener(rt::Event::CLICK, tap);
    strip_.unlock();
}

void AlphabetsView::onUpcomingTap() {
    if (!upcomingArrow) return;
    if (static_cast<int>(upcomingArrow->rotation()) == 0) {
        swipeLettersHandler(-1, 0);
    } else if (letterShown()) {
        tweenWords(0);
    } else {
        tweenWords(-1);
    }
}

void AlphabetsView::showGrid() {
    if (tapMusic) tapMusic->stopSound();
    letterSound->stopSound();
    initGrid();
    dispatchEvent(START_GRID);
}

// ---- swipes and drags --------------------------------------------------------------------------

void AlphabetsView::swipeLettersHandler(int offsetX, int offsetY) {
    if (!letterContainer) return;
    if (strip_.locked()) {
        releaseSwipeLater();
        return;
    }
    setSwipeLock();
    if (offsetX != 1 && offsetX != -1) {
        if (offsetY == 1 || offsetY == -1) {
            bool onLetter = !wordContainer || !wordContainer->visible();
            tweenWords(onLetter ? 0 : offsetY);
        }
        return;
    }
    strip_.stepLetter(offsetX, letterList.size());
    tweenLetters();
    releaseSwipeLater();
}

void AlphabetsView::setSwipeLock() {
    strip_.lock();
}

// A release frees only the lock that was set when it was scheduled: a later swipe's lock belongs
// to a move that may still be running.
void AlphabetsView::releaseSwipeLater(bool clearPress) {
    after(SlideStrip::releaseMs, [this, clearPress, serial = strip_.serial()] {
        if (!strip_.release(serial)) return;
        if (clearPress) isPressed = false;
    });
}

void AlphabetsView::startSwapOn(rt::Container& strip, rt::ListenerId& upId, rt::Event& event) {
    prevX = event.stageX;
    prevY = event.stageY;
    isPressed = true;
    if (upId != 0) strip.removeEventListener(upId);
    upId = strip.addEventListener(rt::Event::MOUSE_UP, guard([this](rt::Event& e) { stopSwap(e); }));
}

void AlphabetsView::startSwap(rt::Event& event) {
    startSwapOn(*letterContainer, letterUpListener_, event);
}

void AlphabetsView::startWordSwap(rt::Event& event) {
    startSwapOn(*wordContainer, wordUpListener_, event);
}

void AlphabetsView::stopSwap(rt::Event& event) {
    const bool tap = std::abs(event.stageX - prevX) < 30 && std::abs(event.stageY - prevY) < 30;
    int offsetX = 0, offsetY = 0;
    const bool dragged = dragOffsets(event, offsetX, offsetY);
    isPressed = false;
    if (tap) {
        for (auto* at = dynamic_cast<rt::DisplayObject*>(event.target()); at; at = at->parent()) {
            const std::string& name = at->name();
            if (name.rfind("letter_", 0) == 0 || name.rfind("word_", 0) == 0) {
                if (auto* box = dynamic_cast<ObjectBox*>(at)) box->playSound(&event);
                break;
            }
        }
    }
    // Unlike a swipe's release, the tap's leaves `isPressed` alone: a drag begun since goes on.
    auto evaluate = [this, tap, dragged, offsetX, offsetY] {
        if (dragged) swipeLettersHandler(offsetX, offsetY);
        if (tap) releaseSwipeLater(false);
    };
    if (!Device::isMobile()) {
        evaluate();
        return;
    }
    // On touch screens the swipe gesture comes right after this release. A stroke it takes is
    // that swipe alone, not also a drag too short to count, whose lock would turn the swipe away.
    rt::Runtime::get().post(guard([this, evaluate, swipes = swipesSeen_] {
        if (swipes == swipesSeen_) evaluate();
    }));
}

void AlphabetsView::onSwipe(rt::Event& event) {
    ++swipesSeen_;
    swipeLettersHandler(event.offsetX, event.offsetY);
}

void AlphabetsView::onMouseUp(rt::Event& event) {
    if (pressedBeside_) {
        pressedBeside_ = false;
        int offsetX = 0, offsetY = 0;
        // A tap beside the strips is no move; only a drag moves them.
        if (dragOffsets(event, offsetX, offsetY) && (offsetX != 0 || offsetY != 0))
            swipeLettersHandler(offsetX, offsetY);
        isPressed = false;
        return;
    }
    mouseSwapped(event);
    isPressed = false;
}

// A drag that starts on the blank part of a slide moves it as one on the picture does.
void AlphabetsView::pressBeside(rt::Event& event) {
    // The mouse only: fingers on a desktop's touch screen swipe, as on a phone.
    if (!letterContainer || gridContainer || Device::isMobile() || event.touch) return;
    for (auto* at = dynamic_cast<rt::DisplayObject*>(event.target()); at; at = at->parent()) {
        if (at == this) break;
        // The strips take their own presses; buttons are tapped, not dragged.
        if (at == letterContainer.get() || at == wordContainer.get() || at == appLogo.get() ||
            at == upcomingWord.get() || at == static_cast<rt::DisplayObject*>(upcomingArrow.get()) ||
            at == repeatSndBtn.get() || at == displayLetterBox.get() || at == homeBtn.get())
            return;
    }
    prevX = event.stageX;
    prevY = event.stageY;
    isPressed = true;
    pressedBeside_ = true;
}

bool AlphabetsView::onTyped(const std::string& typed) {
    if (letterList.empty()) return false;
    const int i = LetterKeys::find(letterList, typed);
    if (i < 0) return false;
    if (gridContainer) {
        speakName_ = true;
        onGridLetterSelect(i);
        return true;
    }
    if (!letterContainer || strip_.locked()) return true;
    speakName_ = true;
    setSwipeLock();
    strip_.openLetter(i);
    tweenLetters();
    releaseSwipeLater();
    return true;
}

void AlphabetsView::mouseSwapped(const rt::Event& event) {
    int offsetX = 0, offsetY = 0;
    if (dragOffsets(event, offsetX, offsetY)) swipeLettersHandler(offsetX, offsetY);
}

bool AlphabetsView::dragOffsets(const rt::Event& event, int& offsetX, int& offsetY) {
    if (letterContainer && letterUpListener_ != 0) letterContainer->removeEventListener(letterUpListener_);
    if (wordContainer && wordUpListener_ != 0) wordContainer->removeEventListener(wordUpListener_);
    letterUpListener_ = wordUpListener_ = 0;
    if (!isPressed) return false;
    moveX = event.stageX - prevX;
    moveY = event.stageY - prevY;
    offsetX = offsetY = 0;
    if (std::abs(moveX) > std::abs(moveY) && std::abs(moveX) > 100) {
        offsetX = sign(moveX);
    } else if (std::abs(moveY) > 100) {
        offsetY = sign(moveY);
    }
    return true;
}

// Desktop keys: the arrows move the strips as the swipes that push them that way (Right is a swipe
// to the left), Space replays the narration as the repeat button does.
void AlphabetsView::onKey(rt::Event& event) {
    if (!letterContainer) return;
    const std::string& key = event.key;
    if (key == "right") {
        swipeLettersHandler(-1, 0);
    } else if (key == "left") {
        swipeLettersHandler(1, 0);
    } else if (key == "down") {
        swipeLettersHandler(0, -1);
    } else if (key == "up") {
        swipeLettersHandler(0, 1);
    } else if (key == "space") {
        letterSound->playSound(repeatSound);
    }
}
