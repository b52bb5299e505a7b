#pragma once

#include <array>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "app/activities/bingo/BingoScript.h"
#include "app/view/Screen.h"
#include "runtime/core/Geometry.h"
#include "runtime/event/EventDispatcher.h"
#include "runtime/time/Timers.h"

namespace rt {
class Event;
}
class AlertView;
class AppLogo;
class BingoGameOver;
class BingoLogo;
class BingoStartBtn;
class CloseBtn;
class HelpButton;
class IntroBg;
class Monsters;
class ObjectBox;
class Service;
class SoundPlayer;
class Stars;
class VolumeBtn;
class VolumeToggleButton;

// The letter bingo screen: a spoken intro, then the questions of the bingo file, each a centre
// picture, a spoken question and four coloured answer boxes. A first wrong tap gets a hint, a
// second one an explanation that points at the boxes; stars and monsters count the questions won
// and lost, and the game-over screen speaks the result. Reports to the shell only by events.
class BingoView : public Screen {
  public:
    static constexpr const char* bingoFile = BingoScript::bingoFile;
    static constexpr int mostQuestions = BingoScript::mostQuestions;

    BingoView();
    ~BingoView() override;

    // Opens the exit confirmation.
    bool onBack() override;
    // A letter key chooses the box showing that letter.
    bool onTyped(const std::string& typed) override;

    std::shared_ptr<SoundPlayer> snd;
    std::shared_ptr<SoundPlayer> snd2;
    std::shared_ptr<SoundPlayer> bgSnd;
    std::shared_ptr<pugi::xml_document> xml;
    std::vector<pugi::xml_node> list;
    int currentQues = 0;
    std::shared_ptr<ObjectBox> correctBox;
    int corrected = 0;
    int incorrected = 0;
    bool wrongAttempted = false;
    // Set until the first question has been drawn, so a tap on an empty board does nothing.
    bool isBoxSelected = true;
    int changeSnds = -1;
    int mixSndNum = 0;
    static constexpr double boxGap = 20;
    double mxW = 0, mxH = 0;
    static constexpr std::array<rt::Color, 4> bingBoxCols = {0xf54caa, 0x85d00c, 0xad33b7, 0x000099};
    std::string currentQuesSnd;

    std::shared_ptr<rt::DisplayObject> background;
    std::shared_ptr<IntroBg> introBg;
    std::shared_ptr<AppLogo> appLogo;
    std::shared_ptr<CloseBtn> closeBtn;
    std::shared_ptr<BingoLogo> bingoLogo;
    std::shared_ptr<VolumeToggleButton> volToggleBtn;
    std::shared_ptr<HelpButton> helpBtn;
    std::shared_ptr<BingoStartBtn> startBtn;
    std::array<std::shared_ptr<ObjectBox>, 4> boxes;
    std::shared_ptr<ObjectBox> bingoCenterIcon;
    std::shared_ptr<VolumeBtn> centerVolIcon;
    std::shared_ptr<Stars> stars;
    std::shared_ptr<Monsters> monsters;
    std::shared_ptr<BingoGameOver> gameOverScreen;

    // Template expansion over the current question: one entry, and a list of `Audio` entries
    // below `audios` joined with ",".
    std::string getAudio(const std::string& entry) const;
    std::string getAudios(pugi::xml_node audios) const;
    // The explanation that walks through the four boxes; `perBox` gets 3 (mixed form) or 2.
    std::string loopedExplanation(pugi::xml_node question, int* perBox = nullptr) const;
    // The spoken result of a tier ("ResultScoreMedium", ...) for `k` correct answers.
    std::string resultList(const std::string& tier, int k) const;
    // The rules of the game under way: its letter order and the current answer.
    const BingoScript& script() const { return script_; }
    // The number of questions a game asks.
    int questionCount() const;

    void startIntroSound();
    void playLoopMusic();
    void startGame();
    void dataLoaded(const std::string& text);
    void initGame();
    void loadingBingoQues();
    void loadBingoQues();
    void onBoxSelection(ObjectBox& box);
    void onSelectionSndFinish();
    void onSelectionSndFinish2();
    void onSoundChange();
    void closeHandler();
    void gameOver();
    void onReplay();
    void onReLearn();

  private:
    void onIntroFinish();
    void setUpBoard();
    void placeCentre();
    BingoScript::Subject subject() const;
    void listenToSnd();
    void stopListeningToSnd();
    void onYes();
    void removeGameOver();

    BingoScript script_;
    std::shared_ptr<Service> bingoService_;
    pugi::xml_node letter_;           // the correct letter's record
    bool centreWordShown_ = false;    // the centre shows a word picture of the correct letter
    bool centreLetterShown_ = false;  // the centre shows the letter to match, above the boxes
    bool boardReady_ = false;
    bool closed_ = false;
    rt::ListenerId introEnd_ = 0;
    rt::ListenerId sndFinish_ = 0;
    rt::ListenerId sndChange_ = 0;
    rt::ListenerId snd2Finish_ = 0;
    rt::TimerId setUpTimer_ = 0;
    rt::TimerId iconTimer_ = 0;
};
