/*
 * Runs a bingo game from intro to exit: startGame clears the intro, dataLoaded parses the
 * questions and builds the board, then each question goes through loadingBingoQues, loadBingoQues
 * and onBoxSelection. The ends of sounds drive the game on: onSelectionSndFinish picks a retry,
 * the next question or gameOver, and onSelectionSndFinish2 starts the explanation after a second
 * miss. isBoxSelected shuts the boxes once one is tapped, and wrongAttempted remembers a first
 * miss. Letter order and sound lists come from script_, whose draw must precede the filling of the
 * boxes. onYes sets closed_, which late callbacks test.
 */
#include "app/activities/bingo/BingoView.h"

#include <algorithm>
#include <cctype>

#include "app/activities/bingo/BingoGameOver.h"
#include "app/activities/bingo/BingoLogo.h"
#include "app/activities/bingo/BingoStartBtn.h"
#include "app/activities/bingo/IntroBg.h"
#include "app/activities/bingo/Monsters.h"
#include "app/activities/bingo/Stars.h"
#include "app/library/AppLogo.h"
#include "app/library/CloseBtn.h"
#include "app/library/HelpButton.h"
#include "app/library/VolumeBtn.h"
#include "app/library/VolumeToggleButton.h"
#include "app/media/Captions.h"
#include "app/media/SoundPlayer.h"
#include "app/model/Model.h"
#include "app/service/Service.h"
#include "app/utils/Device.h"
#include "app/utils/LetterKeys.h"
#include "app/utils/Randomizer.h"
#include "app/view/AlertView.h"
#include "app/view/BackGround.h"
#include "app/view/icons/ObjectBox.h"
#include "runtime/app/Runtime.h"
#include "runtime/display/Stage.h"

namespace {

constexpr const char* wordImage = "#Word.ImageUrl#";
constexpr const char* letterImage = "#Letter.ImageUrl#";
constexpr const char* questionMark = "BingoImages/QuestionMark.png";
constexpr double questionChangeMs = 1000;
constexpr double speakerIconMs = 1001;
constexpr double bottomMargin = 60;
// The letter to match: its picture's box, and the row of stars above the band it is shown in.
constexpr double letterSide = 330;
constexpr double starsHeight = 34;
void log(const std::string& line) {
    rt::Runtime::get().log(line);
}

std::string sounds(std::initializer_list<std::string> pageAssets) {
    std::vector<std::string> paths;
    for (const auto& name : pageAssets) paths.push_back(Model::getPages(name));
    return BingoScript::join(paths);
}

}  // namespace

BingoView::BingoView()
    : snd(std::make_shared<SoundPlayer>()),
      snd2(std::make_shared<SoundPlayer>()),
      bgSnd(std::make_shared<SoundPlayer>(SoundGroup::music)) {
    background = addBackground();

    introBg = std::make_shared<IntroBg>();
    introBg->setName("introBg");
    addChild(introBg);

    appLogo = addLogo(0.6, 0, 5);

    closeBtn = std::make_shared<CloseBtn>();
    closeBtn->setName("closeBtn");
    closeBtn->setWidth(60);
    closeBtn->setHeight(60);
    addChild(closeBtn);
    Model::align(*closeBtn, "right", "top", -5, 5);
    closeBtn->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) { closeHandler(); }));

    bingoLogo = std::make_shared<BingoLogo>();
    bingoLogo->setName("bingoLogo");
    bingoLogo->setScaleX(1.8);
    bingoLogo->setScaleY(1.8);
    addChild(bingoLogo);
    Model::align(*bingoLogo, "center", "top", 0, appLogo->height() + 20);

    volToggleBtn = std::make_shared<VolumeToggleButton>();
    volToggleBtn->setName("volToggleBtn");
    // Stays off until onIntroFinish, so that the button does not start the music over the spoken
    // intro.
    volToggleBtn->enabled = false;
    addChild(volToggleBtn);
    Model::align(*volToggleBtn, "center", "middle", -15, 120);
    volToggleBtn->addEventListener(VolumeToggleButton::CLICKED, guard([this](rt::Event&) {
                                       if (volToggleBtn->selected()) {
                                           bgSnd->stopSound();
                                       } else {
                                           playLoopMusic();
                                       }
                                   }));

    helpBtn = std::make_shared<HelpButton>();
    helpBtn->setName("helpBtn");
    addChild(helpBtn);
    Model::align(*helpBtn, "right", "bottom", -30, -30);
    helpBtn->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) { startIntroSound(); }));

    startBtn = std::make_shared<BingoStartBtn>();
    startBtn->setName("startBtn");
    startBtn->gotoAndStop(1);
    addChild(startBtn);
    Model::align(*startBtn, "center", "bottom", -10, -160);
    startBtn->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) { startGame(); }));

    introEnd_ = snd->addEventListener(SoundPlayer::FINISH, guard([this](rt::Event&) { onIntroFinish(); }));
    snd->playSound(sounds({"BingoGameHeader", "BingoGameIntroductory"}));
}

BingoView::~BingoView() = default;

// Lets a typed letter stand for a tap on the box that shows it. True means that the letter matched
// a box, even when that box takes no tap at the moment; false means that no box has it.
bool BingoView::onTyped(const std::string& typed) {
    std::vector<pugi::xml_node> shown;
    // Only while a question stands: before the first draw the boxes show nothing.
    if (!correctBox) return false;
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        const auto at = static_cast<std::size_t>(script_.letterOfBox(static_cast<int>(k)));
        // A null node fills the place of an index outside the list, so that a position in shown
        // stays the box's index.
        shown.push_back(at < Model::letterGameList.size() ? Model::letterGameList[at] : pugi::xml_node());
    }
    const int k = LetterKeys::find(shown, typed);
    if (k < 0) return false;
    auto& box = boxes[static_cast<std::size_t>(k)];
    // As a tap would: only a box on screen and open to taps.
    if (!box->visible() || !box->mouseEnabled() || !box->stage()) return true;
    onBoxSelection(*box);
    return true;
}

bool BingoView::onBack() {
    closeHandler();
    return true;
}

// ---- intro -------------------------------------------------------------------------------------

void BingoView::onIntroFinish() {
    // Dropped at once, because later sounds on the same player end too and must not start the
    // music again. The buttons are tested because startGame lets them go.
    snd->removeEventListener(introEnd_);
    introEnd_ = 0;
    if (startBtn) startBtn->play();
    if (volToggleBtn) volToggleBtn->enabled = true;
    playLoopMusic();
}

void BingoView::startIntroSound() {
    // The intro's end handler goes first, so that the end of the instructions does not run
    // onIntroFinish.
    snd->removeEventListener(introEnd_);
    introEnd_ = 0;
    snd->playSound(Model::getPages("BingoGameInstructions"));
}

void BingoView::playLoopMusic() {
    bgSnd->playSound(Model::getPages("LoopMusicBingoIntro"), true);
    bgSnd->setVolume(0.3);
}

void BingoView::startGame() {
    // startBtn is reset further down, so a second tap finds null and cannot start the game twice.
    if (!startBtn) return;
    const auto letters = Model::letterGameList.size();
    if (letters < boxes.size()) {
        // Four answer boxes need four different letters: the game stays on its intro.
        Model::track("bingo needs 4 letters for its answer boxes, the game letter list has " +
                     std::to_string(letters) + "; the game does not start");
        return;
    }
    for (auto* part :
         {static_cast<rt::DisplayObject*>(bingoLogo.get()), static_cast<rt::DisplayObject*>(helpBtn.get()),
          static_cast<rt::DisplayObject*>(startBtn.get()), static_cast<rt::DisplayObject*>(introBg.get()),
          static_cast<rt::DisplayObject*>(volToggleBtn.get())}) {
        removeChild(part);
    }
    bingoLogo.reset();
    helpBtn.reset();
    startBtn.reset();
    introBg.reset();
    volToggleBtn.reset();

    appLogo->setScaleX(0.5);
    appLogo->setScaleY(0.5);
    Model::align(*appLogo, "center", "top", 0, 5);

    bingoService_ = std::make_shared<Service>(bingoFile);
    bingoService_->addEventListener(Service::LOADED, guard([this](rt::Event& e) { dataLoaded(e.data); }));
    bingoService_->addEventListener(Service::SERVICE_ERROR, guard([](rt::Event& e) {
                                        log(std::string(bingoFile) + " could not be loaded: " + e.data);
                                    }));

    snd->removeEventListener(introEnd_);
    introEnd_ = 0;
    snd->stopSound();
    bgSnd->stopSound();
    dispatchEvent(START_CLICK);
}

// ---- board -------------------------------------------------------------------------------------

void BingoView::dataLoaded(const std::string& text) {
    // A second load must not build a second board. boardReady_ is set only in setUpBoard, so text
    // that fails to parse or has no question leaves the way open for another load.
    if (closed_ || boardReady_) return;
    std::string error;
    xml = Model::parse(text, &error);
    if (!xml) {
        log(std::string(bingoFile) + " is not well-formed XML: " + error);
        return;
    }
    // The nodes in list are handles into xml, which must live as long as they are used. An empty
    // list stops here, since loadBingoQues indexes it without a test.
    list = Model::descendants(*xml, "Question");
    if (list.empty()) {
        log(std::string(bingoFile) + " has no question; the game cannot start");
        return;
    }
    setUpBoard();
    initGame();
}

void BingoView::setUpBoard() {
    boardReady_ = true;
    const double W = Device::Width, H = Device::Height;
    // Two columns with a gap left, between and right: a width of 600 and a gap of 20 would give
    // boxes 270 wide and 297 high. On a height of 1000 the rows then start at 326 and 643, which
    // leaves 20 between them and 60 below.
    mxW = (W - 3 * boxGap) / 2;
    mxH = 1.1 * mxW;
    const double topRow = H - 2 * mxH - boxGap - bottomMargin;
    const double bottomRow = H - mxH - bottomMargin;

    bingoCenterIcon = std::make_shared<ObjectBox>();
    bingoCenterIcon->setName("bingoCenterIcon");
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        auto box = std::make_shared<ObjectBox>();
        box->setName("bingoBox_" + std::to_string(k + 1));
        box->addBg(bingBoxCols[k], "left", mxW, mxH);
        // Boxes 0 and 1 fill the top row, 2 and 3 the bottom row, left before right.
        box->setX(k % 2 == 0 ? boxGap : mxW + 2 * boxGap);
        box->setY(k < 2 ? topRow : bottomRow);
        box->addMarker();
        boxes[k] = box;
    }

    centerVolIcon = std::make_shared<VolumeBtn>();
    centerVolIcon->setName("centerVolIcon");
    centerVolIcon->bg->setVisible(false);
    centerVolIcon->setVisible(false);
    bingoCenterIcon->addChild(centerVolIcon);

    for (auto& box : boxes) {
        addChild(box);
        // A weak pointer, since a shared one held by the box's own listener would keep the box
        // alive for as long as the listener stands.
        std::weak_ptr<ObjectBox> weak = box;
        box->addEventListener(rt::Event::CLICK, guard([this, weak](rt::Event&) {
                                  if (auto b = weak.lock()) onBoxSelection(*b);
                              }));
    }
    addChild(bingoCenterIcon);
    bingoCenterIcon->addEventListener(ObjectBox::ADDED, guard([this](rt::Event&) { placeCentre(); }));
    // Each question gives the centre its spoken question as touch sound; one handler serves them all.
    bingoCenterIcon->addEventListener(rt::Event::CLICK, guard([this](rt::Event& e) {
                                          if (!bingoCenterIcon->snd.empty()) bingoCenterIcon->playSound(&e);
                                      }));

    stars = std::make_shared<Stars>();
    stars->setName("stars");
    addChild(stars);
    monsters = std::make_shared<Monsters>();
    monsters->setName("monsters");
    addChild(monsters);
}

int BingoView::questionCount() const {
    return BingoScript::questionCount(list.size());
}

// Serves the first game and each replay. The question that loadingBingoQues schedules is drawn
// only when its timer fires, so newGame at the end still comes before the first draw. Stars and
// monsters go back to their places on the board, because gameOver moves them to the middle, and
// stay hidden until their count is above 0.
void BingoView::initGame() {
    currentQues = 0;
    loadingBingoQues();
    stars->setX(10);
    stars->setY(appLogo->height() + 20);
    stars->setVisible(false);
    monsters->setX(10);
    monsters->setY(Device::Height - 50);
    monsters->setVisible(false);
    corrected = 0;
    incorrected = 0;
    script_.newGame(static_cast<int>(Model::letterGameList.size()));
}

// Fades the old question out and loads currentQues one second later. Both timers are cancelled
// first: an old icon timer would show the speaker in the gap, and a second setup timer would load
// the question twice. isBoxSelected is left alone, so after an answer the boxes stay shut until
// the new question stands.
void BingoView::loadingBingoQues() {
    for (auto& box : boxes) box->fadeOutObject();
    bingoCenterIcon->fadeOutObject();
    cancelTimer(iconTimer_);
    centerVolIcon->setVisible(false);
    centerVolIcon->setX(0);
    centerVolIcon->setY(0);
    cancelTimer(setUpTimer_);
    setUpTimer_ = after(questionChangeMs, [this] {
        setUpTimer_ = 0;
        loadBingoQues();
    });
}

// The order of steps matters: the draw fixes the letters, the boxes are filled from it, then
// correctBox, letter_ and the centre's word are set. Only then can getAudios resolve the
// placeholders, because subject reads all of these.
void BingoView::loadBingoQues() {
    if (closed_) return;
    pugi::xml_node q = list[static_cast<std::size_t>(currentQues)];
    script_.draw(BingoScript::asksNeighbour(BingoScript::join(BingoScript::entryTexts(q.child("Audios")))));

    for (std::size_t k = 0; k < boxes.size(); ++k) {
        auto& box = boxes[k];
        box->removeImage();
        box->addObject(
            q, Model::letterGameList[static_cast<std::size_t>(script_.letterOfBox(static_cast<int>(k)))],
            "centerIn middleIn fadeIn", "", static_cast<double>(k), mxW / 2, mxH / 2);
    }
    correctBox = boxes[static_cast<std::size_t>(script_.answerBox())];
    letter_ = Model::letterGameList[static_cast<std::size_t>(script_.answerLetter())];

    // The centre picture (and its word) is chosen before the question is resolved, so that the
    // word placeholders speak the word it shows.
    const bool hasDisplay = static_cast<bool>(q.child("Display"));
    const std::string display = Model::text(q, "Display");
    centreWordShown_ = display == wordImage;
    centreLetterShown_ = display == letterImage;
    std::string picture;
    pugi::xml_node word;
    if (centreWordShown_) {
        const auto words = Model::children(letter_.child("Words"), "Word");
        // The size becomes a double before 1 is taken off, so an empty word list gives an upper
        // bound of -1 rather than a huge number. The range test below guards the index, and word
        // stays null when the pick is outside it.
        const double pick = Randomizer::getRandom(0, static_cast<double>(words.size()) - 1);
        if (pick >= 0 && pick < static_cast<double>(words.size()))
            word = words[static_cast<std::size_t>(pick)];
        bingoCenterIcon->wordId = pick;
        bingoCenterIcon->audioWord = Model::text(word, "Audios/AudioWord");
        bingoCenterIcon->audioWordDetail = Model::text(word, "Audios/AudioWordDetail");
        picture = Model::text(word, "ImageUrl");
    } else if (display == letterImage) {
        picture = Model::text(letter_, "ImageUrl");
    } else {
        picture = display;
    }

    const std::string spoken = getAudios(q.child("Audios"));
    bingoCenterIcon->removeImage();
    bingoCenterIcon->snd = spoken;
    if (!hasDisplay) {
        Model::track("bingo question " + std::to_string(currentQues + 1) +
                     " has no Display; its centre stays empty");
    } else if (BingoScript::containsAfterFirst(picture, "QuestionMark")) {
        bingoCenterIcon->addImage(questionMark, "center middle fadeIn", "", 10);
    } else {
        // The letter pictures carry wide empty margins: the letter to match gets a large box.
        const double side = centreLetterShown_ ? letterSide : Device::Width / 4;
        bingoCenterIcon->addImage(picture, "center middle fadeIn", "", 10, side, side);
    }

    rt::Runtime::get().debug("bingo question " + std::to_string(currentQues + 1) +
                             ": the answer is bingoBox_" + std::to_string(script_.answerBox() + 1) +
                             ", letter " + std::to_string(script_.answerLetter()));
    const std::string start = Model::getPages("QuestStartMusic");
    currentQuesSnd = spoken.empty() ? start : start + "," + spoken;
    // The caption reads the question as its template resolves for this letter.
    snd->playSound(currentQuesSnd, false, 0, Captions::resolve(Model::text(q, "Text"), letter_, word));

    isBoxSelected = false;
    wrongAttempted = false;
}

void BingoView::placeCentre() {
    const double W = Device::Width;
    const double bottomRow = Device::Height - mxH - bottomMargin;
    // The picture has just begun to grow from nothing: place the box by the size it grows to, or
    // it would sit where a speaker icon alone belongs.
    double width = bingoCenterIcon->width(), height = bingoCenterIcon->height();
    // The picture takes its final scale only for the measurement; its current scale is set back so
    // that the fade-in goes on undisturbed.
    if (auto& picture = bingoCenterIcon->fadedObj) {
        const double sx = picture->scaleX(), sy = picture->scaleY();
        picture->setScaleX(bingoCenterIcon->lastScl);
        picture->setScaleY(bingoCenterIcon->lastScl);
        width = bingoCenterIcon->width();
        height = bingoCenterIcon->height();
        picture->setScaleX(sx);
        picture->setScaleY(sy);
    }
    if (centreLetterShown_) {
        // Above the boxes, in the band below the stars, so that it reads as no box's answer; the
        // speaker beside the letter, inside the picture's right margin.
        const double topRow = bottomRow - mxH - boxGap;
        const double bandTop = stars->y() + starsHeight;
        bingoCenterIcon->setX((W - width) / 2);
        // Puts the middle of the box halfway between the stars and the top row: a band from 140 to
        // 500 and a height of 330 would give 155.
        bingoCenterIcon->setY((bandTop + topRow - height) / 2);
        centerVolIcon->setX(width * 0.76);
        centerVolIcon->setY((height - centerVolIcon->height()) / 2);
    } else {
        bingoCenterIcon->setX((W - width) / 2 - 35);
        bingoCenterIcon->setY(bottomRow - 10 - height);
        centerVolIcon->setX(W / 4 + 10);
        centerVolIcon->setY(W / 8 - 10);
    }
    cancelTimer(iconTimer_);
    iconTimer_ = after(speakerIconMs, [this] {
        iconTimer_ = 0;
        centerVolIcon->setVisible(true);
    });
}

// ---- template expansion ------------------------------------------------------------------------

BingoScript::Subject BingoView::subject() const {
    // Built anew on each call from the current letter_, centre flag and correctBox, so the
    // explanation resolves to the same letter and word as the question did. With neither a word
    // picture nor an answer box, the words stay empty.
    BingoScript::Subject subject{letter_, {}, {}};
    const ObjectBox* wordBox = centreWordShown_ ? bingoCenterIcon.get() : correctBox.get();
    if (wordBox) {
        subject.word = wordBox->audioWord;
        subject.wordDetail = wordBox->audioWordDetail;
    }
    return subject;
}

std::string BingoView::getAudio(const std::string& entry) const {
    return BingoScript::expand(entry, subject());
}

std::string BingoView::getAudios(pugi::xml_node audios) const {
    return BingoScript::expandAll(audios, subject());
}

std::string BingoView::loopedExplanation(pugi::xml_node question, int* perBox) const {
    std::vector<BingoScript::BoxVoice> voices;
    for (const auto& box : boxes) voices.push_back({box->audioLetter, box->audioLetterSound, box->audioWord});
    return BingoScript::explanation(question, voices, Model::isHindi(), perBox);
}

std::string BingoView::resultList(const std::string& tier, int k) const {
    return BingoScript::resultList(xml.get(), tier, k);
}

// ---- answers -----------------------------------------------------------------------------------

void BingoView::listenToSnd() {
    // An id of 0 means no listener. Without this test a second handler would pile up, and one end
    // of sound could move the game two questions on.
    if (sndFinish_ == 0)
        sndFinish_ =
            snd->addEventListener(SoundPlayer::FINISH, guard([this](rt::Event&) { onSelectionSndFinish(); }));
}

void BingoView::stopListeningToSnd() {
    if (sndFinish_ != 0) snd->removeEventListener(sndFinish_);
    if (sndChange_ != 0) snd->removeEventListener(sndChange_);
    sndFinish_ = sndChange_ = 0;
}

void BingoView::onBoxSelection(ObjectBox& box) {
    // One tap counts until the boxes are reopened; a tap while the reply plays could score the
    // question twice.
    if (isBoxSelected || closed_) return;
    isBoxSelected = true;
    if (box.marker) {
        box.setChildIndex(box.marker.get(), box.numChildren() - 1);
        box.marker->setVisible(true);
    }
    // The box's id has to be its index, 0 to 3, as answerBox is. Marker frame 2 goes with a right
    // answer, frame 1 with a wrong one.
    if (static_cast<int>(box.id) == script_.answerBox()) {
        if (box.marker) box.marker->gotoAndStop(2);
        ++corrected;
        wrongAttempted = false;
        // The count is already raised, so the first right answer plays CorrectSelection_2, the
        // seventh CorrectSelection_8 and the eighth CorrectSelection_1.
        snd->playSound(sounds({"TappedCorrect", "CorrectSelection_" + std::to_string(corrected % 8 + 1)}));
        listenToSnd();
    } else if (!wrongAttempted) {
        if (box.marker) box.marker->gotoAndStop(1);
        wrongAttempted = true;
        // incorrected counts failed questions, not single misses, and a first miss leaves it as it
        // is: 0 gives WrongSelection_1, 4 gives WrongSelection_5, and 5 gives WrongSelection_1
        // again.
        snd->playSound(sounds({"TappedIncorrect", "WrongSelection_" + std::to_string(incorrected % 5 + 1)}));
        listenToSnd();
    } else {
        if (box.marker) box.marker->gotoAndStop(1);
        cancelTimer(iconTimer_);
        centerVolIcon->setVisible(false);
        // A second miss ends the question. The reply plays on snd2, whose end leads to the
        // explanation, while an end on snd would lead to a retry or the next question.
        snd2->playSound(sounds({"TappedIncorrect", "LetMeExplain"}));
        ++incorrected;
        if (snd2Finish_ == 0)
            snd2Finish_ = snd2->addEventListener(SoundPlayer::FINISH,
                                                 guard([this](rt::Event&) { onSelectionSndFinish2(); }));
    }
    if (corrected > 0) {
        stars->gotoAndStop(std::min(corrected, Stars::most));
        stars->setVisible(true);
    }
    if (incorrected > 0) {
        monsters->gotoAndStop(std::min(incorrected, Monsters::most));
        monsters->setVisible(true);
    }
}

void BingoView::onSelectionSndFinish() {
    stopListeningToSnd();
    // The two counts add up to the questions finished. A first miss changes neither, so it reaches
    // the last branch and reopens the same question. With 3 questions the third result makes the
    // sum 3 and ends the game before currentQues can pass index 2.
    if (corrected + incorrected >= questionCount()) {
        gameOver();
    } else if (!wrongAttempted) {
        ++currentQues;
        loadingBingoQues();
    } else {
        isBoxSelected = false;
    }
}

void BingoView::onSelectionSndFinish2() {
    if (snd2Finish_ != 0) snd2->removeEventListener(snd2Finish_);
    snd2Finish_ = 0;
    // Lets the end of the explanation count as the end of the question: onSelectionSndFinish then
    // moves on instead of offering another try.
    wrongAttempted = false;
    pugi::xml_node q = list[static_cast<std::size_t>(currentQues)];
    pugi::xml_node answer = q.child("AnswerTemplate").child("AudioTemplate");
    const std::string loopAll = Model::attribute(answer, "LoopAll");
    std::string explanation;
    stopListeningToSnd();
    if (loopAll == "true") {
        int perBox = 2;
        explanation = loopedExplanation(q, &perBox);
        mixSndNum = perBox == 3 ? 1 : 0;
        // Counting starts at -1 because onSoundChange is called once by hand below, which makes it
        // 0 and marks the first box before the explanation plays.
        changeSnds = -1;
        sndChange_ =
            snd->addEventListener(SoundPlayer::SOUND_CHANGE, guard([this](rt::Event&) { onSoundChange(); }));
        onSoundChange();
    } else {
        if (correctBox && correctBox->marker) {
            correctBox->setChildIndex(correctBox->marker.get(), correctBox->numChildren() - 1);
            correctBox->marker->gotoAndStop(3);
            correctBox->marker->setVisible(true);
        }
        explanation = getAudios(answer);
    }
    rt::Runtime::get().debug("loop all=" + loopAll + " " + explanation);
    if (explanation.empty()) {
        // Nothing to say would leave the game waiting for an end that never comes.
        Model::track("bingo question " + std::to_string(currentQues + 1) +
                     " has no explanation; the game goes on");
        // Runs the end handler by hand; it also drops the change listener if one was set above.
        onSelectionSndFinish();
        return;
    }
    listenToSnd();
    snd->playSound(explanation);
}

// Marks one box for each stretch of changeSnds and hides the other markers. With mixSndNum 0 the
// counts 0 to 2 mark box 0, 3 and 4 box 1, 5 and 6 box 2, 7 and 8 box 3. With mixSndNum 1 each box
// gets three counts: 0 to 2, 3 to 5, 6 to 8 and 9 to 11. Past that no box is marked.
void BingoView::onSoundChange() {
    ++changeSnds;
    for (auto& box : boxes) {
        if (!box->marker) continue;
        box->marker->setVisible(false);
        box->marker->gotoAndStop(3);
    }
    int shown = -1;
    if (changeSnds < 3) {
        shown = 0;
    } else if (changeSnds < mixSndNum + 5) {
        shown = 1;
    } else if (changeSnds < 2 * mixSndNum + 7) {
        shown = 2;
    } else if (changeSnds < 3 * mixSndNum + 9) {
        shown = 3;
    }
    if (shown < 0) return;
    auto& box = boxes[static_cast<std::size_t>(shown)];
    if (!box->marker) return;
    box->setChildIndex(box->marker.get(), box->numChildren() - 1);
    box->marker->setVisible(true);
}

// ---- game over ---------------------------------------------------------------------------------

void BingoView::removeGameOver() {
    if (gameOverScreen) removeChild(gameOverScreen.get());
    gameOverScreen.reset();
}

// The last question's pictures go first, as the board stays underneath and serves a replay. The
// tier picks both the card and the spoken result: 7 right answers give ResultScoreHigh and the
// score file N7.
void BingoView::gameOver() {
    for (auto& box : boxes) box->removeImage();
    bingoCenterIcon->removeImage();
    cancelTimer(iconTimer_);
    removeGameOver();
    const std::string tier = BingoScript::tierFor(corrected);
    gameOverScreen = std::make_shared<BingoGameOver>(tier);
    gameOverScreen->setName("gameOverScreen");
    addChild(gameOverScreen);
    centerVolIcon->setVisible(false);

    const double W = Device::Width;
    stars->setX((W - stars->width()) / 2);
    stars->setY(300);
    monsters->setX((W - monsters->width()) / 2);
    monsters->setY(350);
    // The game-over card is opaque: the stars and monsters go on it, above it.
    setChildIndex(stars.get(), numChildren() - 1);
    setChildIndex(monsters.get(), numChildren() - 1);

    gameOverScreen->replayBtn->addEventListener(rt::Event::CLICK, guard([this](rt::Event&) { onReplay(); }));
    gameOverScreen->reLearnBtn->addEventListener(rt::Event::CLICK,
                                                 guard([this](rt::Event&) { onReLearn(); }));
    gameOverScreen->exitBtn->addEventListener(rt::Event::CLICK,
                                              guard([this](rt::Event&) { closeHandler(); }));

    const std::string result = resultList(tier, corrected);
    // A missing result leaves the card silent, which holds nothing up: the game does not wait for
    // this sound to end.
    if (!result.empty()) snd->playSound(result);
}

// The parsed questions and the board are kept; initGame resets the counts and shuffles anew.
void BingoView::onReplay() {
    snd->stopSound();
    removeGameOver();
    initGame();
}

void BingoView::onReLearn() {
    snd->stopSound();
    removeGameOver();
    dispatchEvent(RELEARN);
}

// ---- exit --------------------------------------------------------------------------------------

void BingoView::closeHandler() {
    // Every close or back press asks anew; each dialog is answered on its own.
    confirmExit(
        ExitDialogs::stacked, [this] { onYes(); }, "exitAlert");
}

// closed_ goes first, so that a callback still on its way returns early in dataLoaded,
// loadBingoQues or onBoxSelection. The centre icon is tested because the game can be left from the
// intro, before setUpBoard makes it. HOME_CLICK goes out last, after the players are stopped and
// the timers cancelled.
void BingoView::onYes() {
    closed_ = true;
    snd->stopSound();
    snd2->stopSound();
    bgSnd->stopSound();
    if (bingoCenterIcon) bingoCenterIcon->soundPlayer->stopSound();
    cancelTimer(setUpTimer_);
    cancelTimer(iconTimer_);
    isBoxSelected = true;
    removeGameOver();
    dispatchEvent(HOME_CLICK);
}
