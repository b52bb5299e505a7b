#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "app/activities/letters/SlideStrip.h"
#include "app/view/Screen.h"
#include "runtime/core/Geometry.h"
#include "runtime/event/EventDispatcher.h"

namespace rt {
class Container;
class Event;
}  // namespace rt
class AppLogo;
class Arrow;
class HomeBtn;
class ObjectBox;
class SoundPlayer;
class VolumeBtn;

// The learn-the-letters screen: a grid of every letter, then slides of the chosen letter side by
// side and of its words one below the other, moved by swipes (mouse drags on desktops) or by the
// upcoming preview, each slide narrated when it arrives. Reports to the shell only by events.
class AlphabetsView : public Screen {
  public:
    AlphabetsView();
    ~AlphabetsView() override;

    bool onBack() override;
    bool onTyped(const std::string& typed) override;

    std::shared_ptr<AppLogo> appLogo;
    std::shared_ptr<HomeBtn> homeBtn;
    std::shared_ptr<rt::Container> gridContainer;
    std::vector<pugi::xml_node> letterList;
    std::string fontType;
    std::shared_ptr<SoundPlayer> tapMusic;
    std::shared_ptr<SoundPlayer> letterSound;

    std::shared_ptr<VolumeBtn> repeatSndBtn;
    std::vector<pugi::xml_node> wordList;
    std::shared_ptr<ObjectBox> displayLetterBox;
    std::shared_ptr<rt::Container> letterContainer;
    std::shared_ptr<rt::Container> wordContainer;
    std::shared_ptr<ObjectBox> upcomingWord;
    std::shared_ptr<Arrow> upcomingArrow;
    std::string repeatSound;
    double prevX = 0, prevY = 0, moveX = 0, moveY = 0;
    // Where the slides stand and whether a move may start.
    const SlideStrip& strip() const { return strip_; }
    bool isPressed = false;
    // A desktop press on the slide outside the strips (its release may move them) and a letter
    // opened by its key (its arrival speaks the name before the narration).
    bool pressedBeside_ = false;
    bool speakName_ = false;

    void initGrid();
    void playTapMusic();
    void homeHandler();

    void onGridLetterSelect(int i);
    void addLetters(int i);
    void tweenLetters();
    void onLettersTweenFinish();
    void addCurrentDisplayLetterBox();
    void addWords();
    void tweenWords(int d);
    void onWordTweenFinish();
    void addUcomingWordArrow();
    void showGrid();
    void swipeLettersHandler(int offsetX, int offsetY);
    void startSwap(rt::Event& event);
    void startWordSwap(rt::Event& event);
    void stopSwap(rt::Event& event);
    void onSwipe(rt::Event& event);
    void onMouseUp(rt::Event& event);
    void pressBeside(rt::Event& event);
    void mouseSwapped(const rt::Event& event);
    void onKey(rt::Event& event);

    // The written word and its separate first letter: English content writes the first letter
    // apart (`first` set), Hindi writes the whole word, other content drops the first letter.
    struct WordText {
        std::string written;
        std::string first;
        bool hasFirst = false;
    };
    static WordText getFirstLetter(const std::string& name, const std::string& language);
    // The ring drawn around a grid letter of `color`, and the contrast ratio of two colours.
    static rt::Color outlineFor(rt::Color color);
    static double contrast(rt::Color a, rt::Color b);

  private:
    void placeInCell(ObjectBox& box, const rt::Rect& cell);
    bool letterShown() const;
    void removeUpcoming();
    void stopWaitingForNarration();
    void narrate(const std::string& sound);
    void startSwapOn(rt::Container& strip, rt::ListenerId& upId, rt::Event& event);
    void setSwipeLock();
    void releaseSwipeLater(bool clearPress = true);
    // The offsets of the drag that this release ends; false when no drag was in progress.
    bool dragOffsets(const rt::Event& event, int& offsetX, int& offsetY);
    void onUpcomingTap();
    // Letter slides hold their pictures only near the current one (their pixels are the bulk of
    // the screen's memory): a move loads what it will show long enough to be seen, its end lets
    // go of all but the current slide and its neighbours.
    void loadPicturesForMove(double fromX, double toX);
    void keepPicturesNear(std::size_t current);
    void askForWordPictures();
    void holdPicture(std::size_t k, bool wanted);
    void listenOnStage(const char* type, rt::ListenerId& id, void (AlphabetsView::*handler)(rt::Event&));

    std::shared_ptr<rt::DisplayObject> background_;
    std::vector<std::shared_ptr<ObjectBox>> letterSlides_;
    // The touch sound is armed with a slide's first picture, once.
    std::vector<bool> slideSoundArmed_;
    rt::ListenerId swipeListener_ = 0;
    rt::ListenerId stageUpListener_ = 0;
    rt::ListenerId letterUpListener_ = 0;
    rt::ListenerId wordUpListener_ = 0;
    rt::ListenerId narrationListener_ = 0;
    rt::ListenerId keyListener_ = 0;
    SlideStrip strip_;
    unsigned swipesSeen_ = 0;
    bool wordPicturesAsked_ = false;
};
