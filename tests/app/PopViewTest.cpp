/*
 * Drives the popping screen in-process on the headless runtime. A test builds a PopScreen over a
 * small generated content file, acts on it through taps, dispatched events or direct calls on the
 * view, and moves time on with advance(). It then reads back the view's public members, the
 * recorded sounds, runtime events and log lines, and the names of the events the view dispatched.
 * The rules for handing out letters and for bringing settings into range are also tested directly
 * on LetterHandOut. Letters are looked up in the static Model::letterGameList, so a name is that
 * of the screen built last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>

#include "app/activities/popping/Balloons.h"
#include "app/activities/popping/CountDownTimer.h"
#include "app/activities/popping/Gun.h"
#include "app/activities/popping/GunBody.h"
#include "app/activities/popping/PlayIcon.h"
#include "app/activities/popping/PopBoard.h"
#include "app/activities/popping/PopView.h"
#include "app/library/AlertNoBtn.h"
#include "app/library/AlertYesBtn.h"
#include "app/library/AppLogo.h"
#include "app/library/CloseBtn.h"
#include "app/library/HelpButton.h"
#include "app/library/VolumeToggleButton.h"
#include "app/model/Model.h"
#include "app/utils/Device.h"
#include "app/view/AlertView.h"
#include "app/view/icons/ObjectBox.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"
#include "support/PopContent.h"
#include "support/ScreenHarness.h"
#include "support/TestRuntime.h"

namespace {

// Time and guns stay strings, so that a case can hand the settings reader text such as "2.9",
// "soon" or nothing at all.
pop::Content content(int letters, std::string time, std::string guns) {
    pop::Content c;
    c.letters = letters;
    c.time = std::move(time);
    c.guns = std::move(guns);
    return c;
}

// The popping screen on the headless runtime over a cut-down shipped content file.
class PopScreen {
    // Has to stay the first member: t, view and dispatched at the end of the class are references
    // into it, and members are initialised in the order in which they are declared.
    ScreenHarness<PopView> screen_;

  public:
    // The three event names are the ones the tests ask count() about. The 100 ms run before the
    // test's own first step, so times in a test count from there and the first intro sound has
    // already started.
    explicit PopScreen(const pop::Content& content = {})
        : screen_({}, pop::contentFile(content), "popView",
                  {PopView::START_CLICK, PopView::GAME_OVER, PopView::HOME_CLICK}) {
        screen_.show();
        t.advance(100);
    }

    // The bounds are read in stage coordinates at the moment of the call, so an object that has
    // moved is tapped where it now stands. The tap is aimed at a point, not at the object itself.
    void tapObject(const rt::DisplayObject& object) {
        rt::Rect b = object.getBounds(&t.stage());
        t.tap(b.x + b.w / 2, b.y + b.h / 2);
    }
    // Sound files started since the last clearLines(), below the sound folder.
    std::vector<std::string> played() const { return t.soundsStarted(); }
    int count(const std::string& type) const {
        return static_cast<int>(std::count(dispatched.begin(), dispatched.end(), type));
    }
    static std::string letterName(pugi::xml_node letter) { return Model::text(letter, "Name"); }
    // Goes through two lists: the hand-out turns a position into an index of
    // Model::letterGameList, and the entry there gives the name. The tests pass a gun's rid as the
    // position.
    std::string letterAt(int position) const {
        return letterName(
            Model::letterGameList[static_cast<std::size_t>(view->handOut().letterAt(position))]);
    }
    static std::string gunText(const Gun& gun) { return gun.txtBox ? gun.txtBox->txt->text() : "<none>"; }

    TestRuntime& t = screen_.runtime();
    std::shared_ptr<PopView>& view = screen_.view;
    std::vector<std::string>& dispatched = screen_.dispatched;
};

// Every letter comes once before any returns; returning letters come back in the order in which
// they were burst. Checked through the game's own "HIT" handling, with bursts spread over the guns.
TEST(PopView, EachBurstBringsAFreshLetterFirstThenTheBurstHistoryOldestFirst) {
    struct Case {
        int letters, guns;
    };
    // There are more letters than guns in all of these pairs, so at least one fresh letter
    // remains: 5 letters on 4 guns leave one, 26 on 4 leave 22. Running three times as many bursts
    // as letters takes the test well past the last fresh one and into returning letters.
    for (const Case c : {Case{5, 4}, Case{26, 4}, Case{9, 8}, Case{3, 2}, Case{2, 1}, Case{26, 8}}) {
        PopScreen s(content(c.letters, "60", std::to_string(c.guns)));
        s.view->initGame();
        ASSERT_EQ(static_cast<int>(s.view->guns.size()), c.guns);
        // The test's own model of the burst history: letters taken off guns go in at the back and
        // are expected to return from the front.
        std::deque<std::string> carriedAway;
        std::set<std::string> seen;
        for (int n = 0; n < c.guns; ++n) seen.insert(s.letterAt(n));
        for (int burst = 1; burst <= 3 * c.letters; ++burst) {
            // 5 shares no factor with 2, 4 or 8, so the bursts visit all the guns: with four guns
            // the order is 1, 2, 3, 0 and then round again.
            Gun& gun = *s.view->guns[static_cast<std::size_t>((burst * 5) % c.guns)];
            // Must be read before the "HIT" is dispatched, because its handling gives the gun a
            // new rid.
            const std::string carried = s.letterAt(static_cast<int>(gun.rid));
            gun.dispatchEvent(Gun::HIT);
            const std::string brought = PopScreen::letterName(Model::nextPopObj);
            // With 5 letters on 4 guns only burst 1 gets here and expects position 4 + 1 - 1 = 4,
            // the last one. With 26 letters on 4 guns, bursts 1 to 22 walk through positions 4 to
            // 25.
            if (burst <= c.letters - c.guns) {
                EXPECT_EQ(brought, s.letterAt(c.guns + burst - 1))
                    << c.letters << "/" << c.guns << " burst " << burst;
                EXPECT_TRUE(seen.insert(brought).second) << brought << " came twice before all had come";
            } else {
                ASSERT_FALSE(carriedAway.empty());
                EXPECT_EQ(brought, carriedAway.front()) << c.letters << "/" << c.guns << " burst " << burst;
                carriedAway.pop_front();
            }
            // Added only after the front has been compared, so the letter just burst is not yet a
            // candidate for the same burst. With 2 letters on one gun the two therefore alternate.
            carriedAway.push_back(carried);
            EXPECT_EQ(s.letterAt(static_cast<int>(gun.rid)), brought);
            EXPECT_EQ(PopScreen::gunText(gun), brought);
            EXPECT_EQ(s.view->score, burst);
            EXPECT_EQ(s.view->gameBg->scoreTxt->text(), std::to_string(burst));
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.letters);
    }
}

TEST(PopView, NextLetterPositionTakesFreshEntriesThenTheOldestBurst) {
    std::deque<int> history;
    // With four guns and six letters the first burst takes position 4 + 1 - 1 = 4 and the second
    // takes 5. The third would need 6, which is past the end, so the front of the history is taken
    // and removed, leaving only 0.
    EXPECT_EQ(LetterHandOut::nextLetterPosition(4, 1, 6, history), 4);
    EXPECT_EQ(LetterHandOut::nextLetterPosition(4, 2, 6, history), 5);
    history = {2, 0};
    EXPECT_EQ(LetterHandOut::nextLetterPosition(4, 3, 6, history), 2);
    EXPECT_EQ(history, std::deque<int>{0});
    history.clear();
    // One gun over one letter: position 1 is past the end and the history is empty, so there is
    // nothing to hand out and -1 says so. afterBurst() turns this case into keeping the held
    // letter.
    EXPECT_EQ(LetterHandOut::nextLetterPosition(1, 1, 1, history), -1);
}

// Four guns over six letters: bursts hand out positions 4 and 5, then the positions burst first
// come back in the order they went; a lone gun over a lone letter keeps it.
TEST(PopView, BurstsHandOutFreshLettersThenTheOnesBurstFirst) {
    TestRuntime runtime;
    LetterHandOut handOut;
    handOut.newGame(6, 4);
    ASSERT_EQ(handOut.order().size(), 6u);
    struct Burst {
        int held, score, brought;
    };
    // The held positions join the history in turn. After the fresh 4 and 5 it holds 2, 0, so the
    // burst of 4 brings 2 and leaves 0, 4; the burst of 1 brings 0 and leaves 4, 1; the burst of 5
    // brings 4.
    for (const Burst& b : {Burst{2, 1, 4}, Burst{0, 2, 5}, Burst{4, 3, 2}, Burst{1, 4, 0}, Burst{5, 5, 4}})
        EXPECT_EQ(handOut.afterBurst(b.held, b.score), b.brought) << "score " << b.score;

    LetterHandOut lone;
    lone.newGame(1, 1);
    EXPECT_EQ(lone.afterBurst(0, 1), 0);
    EXPECT_EQ(lone.afterBurst(0, 2), 0);
}

TEST(PopView, SettingsOutOfRangeAreBroughtIntoPlayAndReported) {
    struct Case {
        std::string time, guns;
        int letters;
        int playedTime, playedGuns;
        bool reported;
    };
    // Fractions are cut off without a report. A time that is zero, negative, empty or no number
    // becomes 60, and a huge one is held at 3600. Guns are kept between 1 and 8 and below the
    // number of letters, so 5 guns over 5 letters become 4. Two cases stand apart: a single letter
    // still gets its one gun, and no letters give no guns.
    const Case cases[] = {
        {"60", "4", 26, 60, 4, false},     {"2.9", "3.7", 26, 2, 3, false}, {"0", "4", 26, 60, 4, true},
        {"-5", "4", 26, 60, 4, true},      {"soon", "4", 26, 60, 4, true},  {"", "4", 26, 60, 4, true},
        {"99999", "4", 26, 3600, 4, true}, {"60", "0", 26, 60, 1, true},    {"60", "-2", 26, 60, 1, true},
        {"60", "12", 26, 60, 8, true},     {"60", "8", 26, 60, 8, false},   {"60", "5", 5, 60, 4, true},
        {"60", "4", 4, 60, 3, true},       {"60", "x", 26, 60, 1, true},    {"60", "1", 1, 60, 1, false},
        {"60", "3", 0, 60, 0, true},
    };
    for (const Case& c : cases) {
        // Building the screen installs the content. playableSettings() receives only the letter
        // count and a place for its complaints, so the time and guns texts have to reach it
        // through that content.
        PopScreen s(content(c.letters, c.time, c.guns));
        std::vector<std::string> lines;
        auto played =
            LetterHandOut::playableSettings(c.letters, [&](const std::string& l) { lines.push_back(l); });
        const std::string what =
            "time \"" + c.time + "\", guns \"" + c.guns + "\", " + std::to_string(c.letters);
        EXPECT_EQ(played.time, c.playedTime) << what;
        EXPECT_EQ(played.guns, c.playedGuns) << what;
        EXPECT_EQ(!lines.empty(), c.reported) << what;
        // Two settings are read, so a third line would mean that one of them was reported twice.
        EXPECT_LE(lines.size(), 2u) << what;
    }
}

TEST(PopView, UnplayableSettingsAreLoggedOnceAndTheGameStillRuns) {
    // Both settings are out of range: time 0 falls back to the default, and 9 guns over three
    // letters come down to two. That makes the two complaints expected below.
    PopScreen s(content(3, "0", "9"));
    s.tapObject(*s.view->gameBg->playIcon);
    auto complaints = [&] {
        int n = 0;
        // rfind with start 0 matches only at the beginning of the line, and the comparison adds 1
        // or 0 to the count.
        for (const auto& l : s.t.logLines()) n += l.rfind("track: popping ", 0) == 0;
        return n;
    };
    EXPECT_EQ(complaints(), 2);
    EXPECT_EQ(s.view->gameBg->timer->fullTime, PopView::defaultTime);
    EXPECT_EQ(s.view->guns.size(), 2u);
    EXPECT_EQ(Model::totalGuns, 2);
    // Ends the game by a direct call, without waiting for the clock, so that replay() can follow
    // at once.
    s.view->timeOver();
    s.view->replay();
    EXPECT_EQ(complaints(), 2) << "a replay reads the settings again without repeating the complaint";
    EXPECT_EQ(s.count(PopView::START_CLICK), 2);
}

TEST(PopView, ASingleLetterComesBackToItsOneGun) {
    // With nothing fresh and no other letter to return, the gun keeps its letter through each
    // "HIT" while the score still rises.
    PopScreen s(content(1, "60", "1"));
    s.view->initGame();
    ASSERT_EQ(s.view->guns.size(), 1u);
    for (int burst = 1; burst <= 3; ++burst) {
        s.view->guns[0]->dispatchEvent(Gun::HIT);
        EXPECT_EQ(PopScreen::letterName(Model::nextPopObj), s.letterAt(0));
        EXPECT_EQ(s.view->score, burst);
    }
}

TEST(PopView, TheIntroSpeaksThenInvitesWithTheIconAndQuietMusicUnderTheSwitch) {
    PopScreen s;
    auto& board = *s.view->gameBg;
    EXPECT_EQ(board.currentFrame(), PopBoard::intro);
    EXPECT_EQ(s.played(), (std::vector<std::string>{"Popping/GameHeader.mp3"}));
    EXPECT_FALSE(board.playIcon->isPlaying());
    EXPECT_FALSE(board.volToggleBtn->enabled);
    // The switch does nothing until the intro is over.
    s.tapObject(*board.volToggleBtn);
    EXPECT_FALSE(board.volToggleBtn->selected());

    // The intro's length is not written into the test: time moves in steps of 100 ms until a third
    // sound has started, for 30 seconds at most. If that sound never comes, the comparison below
    // fails instead of the loop hanging.
    for (int i = 0; i < 300 && s.played().size() < 3; ++i) s.t.advance(100);
    EXPECT_EQ(s.played(), (std::vector<std::string>{"Popping/GameHeader.mp3", "Popping/GameIntroductory.mp3",
                                                    "Music/PoppingIntro.mp3"}));
    EXPECT_TRUE(s.t.hasEvent("sound volume channel="));
    // Reads the last event recorded, so setting the quiet volume must be the latest thing the
    // runtime saw.
    EXPECT_NE(s.t.events().back().find(" 0.2"), std::string::npos) << s.t.events().back();
    EXPECT_TRUE(board.playIcon->isPlaying());
    EXPECT_TRUE(board.volToggleBtn->enabled);

    s.t.clearLines();
    s.tapObject(*board.volToggleBtn);
    EXPECT_TRUE(s.t.hasEvent("sound stop")) << "the switch turns the music off";
    s.tapObject(*board.volToggleBtn);
    EXPECT_EQ(s.played(), (std::vector<std::string>{"Music/PoppingIntro.mp3"}));
}

TEST(PopView, AGameStartedDuringTheIntroCancelsItsEnd) {
    PopScreen s;
    s.t.advance(500);
    s.tapObject(*s.view->gameBg->playIcon);
    EXPECT_EQ(s.count(PopView::START_CLICK), 1);
    // Forgets the sounds up to the start of the game, so the loop below sees only what came after
    // it. The intro's end would start its music and enable the switch; neither may happen once a
    // game has begun.
    s.t.clearLines();
    s.t.advance(10000);
    for (const auto& p : s.played()) EXPECT_NE(p, "Music/PoppingIntro.mp3");
    EXPECT_FALSE(s.view->gameBg->volToggleBtn->enabled);
}

TEST(PopView, AGameLaysOutGunsAtTheRightAndBalloonsBelowTheScreenWithMatchingLetters) {
    for (int guns : {4, 8}) {
        PopScreen s(content(26, "60", std::to_string(guns)));
        s.tapObject(*s.view->gameBg->playIcon);
        EXPECT_EQ(s.view->gameBg->currentFrame(), PopBoard::game);
        EXPECT_EQ(s.view->gameBg->scoreTxt->text(), "0");
        EXPECT_EQ(s.played().back(), "Music/Popping.mp3");
        // Four guns stand 1000 / 7, about 142.9, apart and the last lies near 729. Eight stand
        // 1000 / 11, about 90.9, apart and the last lies near 936.
        const double gap = 1000.0 / (guns + 3);
        std::set<int> colours, slots;
        for (int n = 0; n < guns; ++n) {
            const Gun& gun = *s.view->guns[static_cast<std::size_t>(n)];
            const Balloons& balloon = *s.view->balloons[static_cast<std::size_t>(n)];
            EXPECT_EQ(gun.name(), "gun_" + std::to_string(n));
            EXPECT_DOUBLE_EQ(gun.x(), 550);
            EXPECT_DOUBLE_EQ(gun.y(), n * gap + 300);
            colours.insert(gun.bg->currentFrame());
            EXPECT_EQ(balloon.name(), "balloon_" + std::to_string(n));
            EXPECT_DOUBLE_EQ(balloon.x(), 10);
            // One balloon per two balloon heights below the screen, in a random order.
            const double below = balloon.y() - 1100;
            EXPECT_GE(below, 0);
            EXPECT_DOUBLE_EQ(std::fmod(below, 400), 0);
            // Distances of 0, 400, 800 and 1200 become slots 0 to 3. The set size and the highest
            // slot, checked after the loop, together show that no slot is shared and none is left
            // out.
            slots.insert(static_cast<int>(below / 400));
            // Text mode: the balloon names the letter its gun carries.
            EXPECT_EQ(balloon.txt->text(), PopScreen::gunText(gun));
            // A gun draws its miss over the balloon it struck, so every gun lies above the balloons.
            for (const auto& other : s.view->balloons)
                EXPECT_GT(s.view->getChildIndex(&gun), s.view->getChildIndex(other.get())) << n;
        }
        EXPECT_EQ(static_cast<int>(colours.size()), guns) << "each gun its own colour";
        EXPECT_EQ(static_cast<int>(slots.size()), guns);
        EXPECT_EQ(*slots.rbegin(), guns - 1);
        EXPECT_EQ(Model::totalGuns, guns);
    }
}

TEST(PopView, ABurstThatLandsAfterTheTimeIsOverLeavesTheScoreAsItWas) {
    PopScreen s(content(26, "1", "4"));
    s.tapObject(*s.view->gameBg->playIcon);
    s.t.advance(300);
    Gun& gun = *s.view->guns[0];
    Balloons& balloon = *s.view->balloons[0];
    // Its balloon across the bullet's path; the hit comes at 650 ms, its "HIT" after the end.
    balloon.setY(gun.y() - 100);
    // The shot is fired 300 ms into a game of one second. At about 950 ms the balloon has burst
    // with the game still on; the next 800 ms carry it past the end before the gun's "HIT" could
    // count.
    s.tapObject(*gun.bg);
    s.t.advance(650);
    EXPECT_EQ(balloon.alpha(), 0) << "burst";
    s.t.advance(800);
    EXPECT_EQ(s.count(PopView::GAME_OVER), 1);
    EXPECT_EQ(s.view->score, 0);
    EXPECT_EQ(s.view->gameBg->scoreTxt->text(), "0");
    EXPECT_EQ(s.view->gameBg->currentFrame(), PopBoard::result);
    // Both references own nothing, so these two checks need the view to keep the gun and the
    // balloon alive after taking them off the display.
    EXPECT_FALSE(gun.parent());
    EXPECT_FALSE(balloon.parent());
}

TEST(PopView, TheExitConfirmationLetsTheGameRunAndYesStopsEverything) {
    PopScreen s(content(26, "5", "4"));
    s.tapObject(*s.view->gameBg->playIcon);
    EXPECT_TRUE(s.view->onBack());
    ASSERT_TRUE(s.view->exitDialog());
    EXPECT_EQ(s.view->exitDialog()->titleTxt->text(), "WARNING!");
    EXPECT_EQ(s.view->exitDialog()->txt->text(), "Do you want to exit the game?");
    // A copy of the shared pointer keeps the dialog alive after the view lets go of it, so that
    // its parent can still be checked.
    auto first = s.view->exitDialog();

    // Back on the open dialog answers it "no": it goes; the clock never paused.
    s.t.advance(1000);
    EXPECT_TRUE(s.view->onBack());
    EXPECT_FALSE(s.view->exitDialog());
    EXPECT_FALSE(first->parent());
    // The second spent with the dialog open has to show in the timer; a paused clock would have
    // stayed near its start.
    EXPECT_GE(s.view->gameBg->timer->runTime, 10);
    EXPECT_TRUE(s.view->gameBg->timer->isRunning);

    // "NO" does the same.
    s.tapObject(*s.view->closeBtn);
    ASSERT_TRUE(s.view->exitDialog());
    s.tapObject(*s.view->exitDialog()->noBtn);
    EXPECT_FALSE(s.view->exitDialog());

    s.tapObject(*s.view->gameBg->timer);  // nothing there to tap: the game goes on
    s.tapObject(*s.view->closeBtn);
    ASSERT_TRUE(s.view->exitDialog());
    s.t.clearLines();
    s.tapObject(*s.view->exitDialog()->yesBtn);
    EXPECT_EQ(s.count(PopView::HOME_CLICK), 1);
    EXPECT_FALSE(s.view->exitDialog());
    EXPECT_FALSE(s.view->gameBg->timer->isRunning);
    EXPECT_TRUE(s.t.hasEvent("sound stop")) << "the game music";
    const long long stoppedAt = s.view->gameBg->timer->runTime;
    // Longer than the whole five-second game: a timer that was still running would reach its end
    // here and dispatch GAME_OVER.
    s.t.advance(6000);
    EXPECT_EQ(s.view->gameBg->timer->runTime, stoppedAt);
    EXPECT_EQ(s.count(PopView::GAME_OVER), 0);
    EXPECT_TRUE(s.played().empty());
}

TEST(PopView, TheResultShowsTheBannerOnTheCardAndReplayRunsAWholeNewGame) {
    PopScreen s(content(26, "2", "4"));
    s.tapObject(*s.view->gameBg->playIcon);
    // Copying the vector keeps the first game's guns alive. A new gun therefore cannot be given
    // the address of an old one, and the pointer comparison after the replay really proves a new
    // object.
    auto firstGuns = s.view->guns;
    s.t.advance(2100);
    EXPECT_EQ(s.count(PopView::GAME_OVER), 1);
    ASSERT_TRUE(s.view->banner);
    // A higher child index is drawn later and so lies on top.
    EXPECT_GT(s.view->getChildIndex(s.view->appLogo.get()), s.view->getChildIndex(s.view->gameBg.get()))
        << "the card covers the logo's ribbon";
    s.t.advance(1500);
    rt::Rect b = s.view->banner->getBounds(&s.t.stage());
    // The banner has to lie between 30 and 570 across the stage, and the minimum width below rules
    // out one that fits only because it is tiny.
    EXPECT_GE(b.x, 30);
    EXPECT_LE(b.x + b.w, 570);
    EXPECT_NEAR(b.y, 200, 1);
    EXPECT_GT(b.w, 300);

    s.tapObject(*s.view->gameBg->replayBtn);
    EXPECT_EQ(s.count(PopView::START_CLICK), 2);
    EXPECT_FALSE(s.view->banner);
    EXPECT_EQ(s.view->gameBg->currentFrame(), PopBoard::game);
    ASSERT_EQ(s.view->guns.size(), 4u);
    EXPECT_NE(s.view->guns[0], firstGuns[0]);
    EXPECT_TRUE(s.view->guns[0]->parent());
    EXPECT_TRUE(s.view->gameBg->timer->isRunning);
}

}  // namespace
