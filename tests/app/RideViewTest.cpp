/*
 * Plays the ride screen in-process from the intro through the drive and the dragging of items to
 * the result or an early exit. Most tests build a RideScreen, let playToTheStop() start the game
 * and wait for the truck, move items with drop(), advance the clock and then check state, sounds,
 * log lines and dispatched events. The road and the truck are also tested alone on a bare stage.
 * Model and SO hold static state that outlives a screen: the fixture resets SO around each test,
 * and tests that build several screens clear both in between.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/activities/ride/RidePlayBtn.h"
#include "app/activities/ride/RideRoad.h"
#include "app/activities/ride/RideView.h"
#include "app/activities/ride/Truck.h"
#include "app/activities/ride/TruckDriver.h"
#include "app/activities/ride/TruckWheel.h"
#include "app/library/AlertYesBtn.h"
#include "app/library/AppLogo.h"
#include "app/library/HelpButton.h"
#include "app/library/VolumeToggleButton.h"
#include "app/model/Model.h"
#include "app/service/SO.h"
#include "app/utils/Device.h"
#include "app/view/AlertView.h"
#include "app/view/icons/ObjectBox.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"
#include "support/RideAppDir.h"
#include "support/ScreenHarness.h"
#include "support/TestRuntime.h"

// The ride screen in-process over the ride fixture (letters A to J; A has two pictured words, B is
// not eligible for games, C has five words, the others one each).

namespace {

// Length of one frame at 30 frames per second, in milliseconds; the 193 frames of the first drive
// take about 6.4 seconds.
constexpr double frameMs = 1000.0 / 30;

// A file that cannot be opened yields an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

rt::Point centre(const rt::DisplayObject& object, const rt::Stage& stage) {
    rt::Rect b = object.getBounds(&stage);
    return {b.x + b.w / 2, b.y + b.h / 2};
}

class RideScreen {
    // Has to stay before screen_, whose options and content are read from this directory during
    // construction. The reverse order of destruction also keeps the directory in place until the
    // screen is gone.
    RideAppDir app_;
    ScreenHarness<RideView> screen_;

  public:
    // `missingPicture`: a picture of the content file that is renamed to one that does not exist.
    explicit RideScreen(const std::string& rideFile = "ride.xml", const std::string& missingPicture = "")
        : app_(rideFile),
          screen_(options(app_), content(app_, missingPicture), "rideView",
                  {RideView::HOME_CLICK, RideView::START_CLICK, RideView::GAME_OVER}) {
        // No time passes here, so the ride file has not arrived yet. The test of an early tap
        // depends on that; the others advance the clock first.
        screen_.show();
    }

    TestRuntime& rt() { return runtime_; }
    rt::Stage& stage() { return runtime_.stage(); }

    // Items are named word_<slot>_<k>, where k = 0 is the letter tile and higher numbers are
    // pictures. An item that is not on the view gives a null pointer.
    std::shared_ptr<ObjectBox> item(const std::string& name) { return view->child<ObjectBox>(name); }
    // Labels are children of the truck, not of the view, and are null until the letter of their
    // slot has been announced.
    std::shared_ptr<ObjectBox> label(int slot) {
        return view->truck->child<ObjectBox>("txtBox_" + std::to_string(slot));
    }
    // Only direct children of the view are counted, so an item drops out of the count once it has
    // been removed after landing.
    int items() const {
        int n = 0;
        for (const auto& child : view->children())
            if (child->name().rfind("word_", 0) == 0) ++n;
        return n;
    }
    void tapCentre(const rt::DisplayObject& object) {
        auto p = centre(object, stage());
        runtime_.tap(p.x, p.y);
    }
    // Starts the game and waits for the stop (the first drive: 193 frames).
    void playToTheStop() {
        // Gives the ride file time to arrive, so that the tap starts the game at once.
        runtime_.advance(100);
        tapCentre(*view->playBtn);
        // One frame more than the drive needs, so that rounding in the frame length cannot leave
        // the road just short of its stop.
        runtime_.advance(194 * frameMs);
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_EQ(view->state(), RideView::State::placing);
    }
    // Presses on `box`, moves onto the hit box of `slot` and lets go.
    void drop(const ObjectBox& box, int slot) {
        // Both points are fixed before the press, since the box then moves along with the hand. It
        // is gripped at its centre and let go at the centre of the hit box, so the two centres
        // meet.
        auto from = centre(box, stage());
        auto to = centre(*view->truck->hitBox(slot), stage());
        runtime_.press(from.x, from.y);
        runtime_.move((from.x + to.x) / 2, (from.y + to.y) / 2);
        runtime_.move(to.x, to.y);
        runtime_.release(to.x, to.y);
    }
    std::vector<std::string> played() const { return runtime_.soundsStarted(); }
    std::size_t timesPlayed(const std::string& path) const {
        auto all = played();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), path));
    }

    std::shared_ptr<RideView>& view = screen_.view;
    std::vector<std::string>& dispatched = screen_.dispatched;

  private:
    static TestRuntime::Options options(const RideAppDir& app) {
        TestRuntime::Options o;
        o.appDir = app.path();
        o.seed = 5;
        return o;
    }
    static std::string content(const RideAppDir& app, const std::string& missingPicture) {
        std::string content = readFile(app.contentPath());
        if (!missingPicture.empty()) {
            // Replaces all occurrences, as one picture can serve several letters. The search
            // starts from the beginning each time, so the name passed in must not itself occur in
            // "Pics/missing.png", or the loop would not end.
            for (auto at = content.find(missingPicture); at != std::string::npos;
                 at = content.find(missingPicture))
                content.replace(at, missingPicture.size(), "Pics/missing.png");
        }
        return content;
    }
    // Refers into screen_ and so must be declared after it.
    TestRuntime& runtime_ = screen_.runtime();
};

class RideViewTest : public ::testing::Test {
  protected:
    // Resetting on both sides shields a test from values left behind earlier in the process and
    // leaves none for the next one.
    void SetUp() override { resetStore(); }
    void TearDown() override { resetStore(); }
    static void resetStore() {
        SO::so.reset();
        SO::letterId = 0;
        SO::completedLetter = 0;
        SO::feedbacked = false;
    }
};

TEST_F(RideViewTest, RoadStopsAfter193FramesOnTheFirstDriveAnd392OnEveryLaterOne) {
    TestRuntime t;
    auto road = std::make_shared<RideRoad>();
    int stops = 0;
    road->addEventListener(RideRoad::STOPPED, [&](rt::Event&) { ++stops; });
    t.stage().addChild(road);
    t.advance(1000);
    EXPECT_EQ(road->currentFrame(), 1) << "stands still before the first drive";

    // The first drive starts at frame 1 and reaches the stop after 193 frames. Later ones start
    // from standFrame, where the road came to rest, and need 392.
    for (int expected : {193, 392, 392}) {
        road->play();
        int frames = 0;
        const int before = stops;
        // The limit of 500 lies above the longest drive, so a road that never reports its stop
        // ends in a failed count and not in an endless loop.
        while (stops == before && frames < 500) {
            t.advance(frameMs);
            ++frames;
        }
        EXPECT_EQ(frames, expected);
        // STOPPED is reported at this frame while the road still rolls on; it comes to rest by
        // itself at standFrame within the next second.
        EXPECT_EQ(road->currentFrame(), RideRoad::stoppedFrame);
        t.advance(1000);
        EXPECT_EQ(road->currentFrame(), RideRoad::standFrame);
        EXPECT_FALSE(road->isPlaying());
        EXPECT_EQ(stops, before + 1) << "one STOPPED per drive";
    }
}

TEST_F(RideViewTest, TruckWheelsDriverAndCoverFollowItsState) {
    TestRuntime t;
    auto truck = std::make_shared<Truck>();
    t.stage().addChild(truck);
    struct Expect {
        const char* when;
        bool wheelsTurn;
        const char* driver;
        bool cover;
    };
    auto check = [&](const Expect& e) {
        // The frame of the first wheel serves as the reference for all of them, which works only
        // because the wheels turn in step.
        const int frame = truck->wheels[0]->currentFrame();
        t.advance(3 * frameMs);
        for (const auto& wheel : truck->wheels) {
            EXPECT_EQ(wheel->currentFrame() != frame, e.wheelsTurn) << e.when;
            // Frame 1 is upright and each further frame turns the wheel 30 degrees backwards, so
            // frame 4 stands at -90.
            EXPECT_DOUBLE_EQ(wheel->getChildAt(0)->rotation(), (wheel->currentFrame() - 1) * -30.0) << e.when;
        }
        EXPECT_EQ(truck->tobbi->currentLabel(), e.driver) << e.when;
        EXPECT_EQ(truck->topCover->visible(), e.cover) << e.when;
    };
    // The order matters, since each state builds on the one before: the cover appears with the
    // stop and stays on when the driver changes to "thankyou".
    check({"built", false, "sad", false});
    truck->startTruck();
    check({"driving", true, "ahead", false});
    truck->stopTruck();
    check({"stopped", false, "sad", true});
    truck->setPosition("thankyou");
    check({"thanking", false, "thankyou", true});

    for (int slot = 0; slot < Truck::slots; ++slot) {
        auto box = truck->hitBox(slot);
        ASSERT_TRUE(box);
        // The accessor and the lookup by name must lead to the same object. The centres checked
        // below run 176, 262, 348, 434 and 520.
        EXPECT_EQ(box, truck->getChildByName("hitBox_" + std::to_string(slot)));
        // Its centre is where the slot's items line up.
        EXPECT_DOUBLE_EQ(box->x() + box->width() / 2, 176 + 86.0 * slot);
    }
    // One past the last slot gives null, not a failure.
    EXPECT_FALSE(truck->hitBox(5));
}

TEST_F(RideViewTest, IntroPlaysItsSoundsThenInvitesAPlayAndLetsTheMusicBeSwitched) {
    RideScreen s;
    auto& v = *s.view;
    // Beneath the background: the result's pieces. Then the scene, bottom to top.
    std::vector<std::string> order;
    for (const auto& child : v.children()) order.push_back(child->name());
    EXPECT_EQ(order, (std::vector<std::string>{"rideStar", "replayBtn", "thanksIcon", "", "sun", "road",
                                               "truck", "closeBtn", "appLogo", "rideLogo", "volToggleBtn",
                                               "playBtn", "helpBtn"}));
    EXPECT_FALSE(v.playBtn->arrow->visible());
    EXPECT_FALSE(v.volToggleBtn->enabled);
    EXPECT_EQ(v.truck->tobbi->currentLabel(), "intro");
    EXPECT_DOUBLE_EQ(v.appLogo->scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(v.appLogo->y(), 10);

    s.rt().advance(1500);
    EXPECT_EQ(s.played(), (std::vector<std::string>{"Ride/Launch.mp3", "Ride/Horn.mp3", "Ride/Intro1.mp3",
                                                    "Music/RideIntro.mp3"}));
    // The music is the fourth sound started, after the three intro sounds, and plays at a fifth of
    // full volume. The switch below stops this same channel.
    EXPECT_TRUE(s.rt().hasEvent("sound volume channel=4 0.2"));
    EXPECT_TRUE(v.playBtn->arrow->visible());
    EXPECT_TRUE(v.playBtn->isPlaying());
    EXPECT_TRUE(v.volToggleBtn->enabled);

    s.rt().clearLines();
    s.tapCentre(*v.volToggleBtn);
    EXPECT_TRUE(s.rt().hasEvent("sound stop channel=4"));
    s.tapCentre(*v.volToggleBtn);
    EXPECT_EQ(s.played(), std::vector<std::string>{"Music/RideIntro.mp3"});

    // Help speaks the instruction again on the main sequencer.
    s.rt().clearLines();
    s.tapCentre(*v.helpBtn);
    EXPECT_EQ(s.played(), std::vector<std::string>{"Ride/Intro1.mp3"});
    EXPECT_EQ(v.helpBtn->currentFrame(), 2);
}

TEST_F(RideViewTest, APlayTapBeforeTheRideFileArrivesStartsTheGameOnceItIsThere) {
    RideScreen s;
    // A tap before any load has finished: the file is still on its way.
    rt::Event click(rt::Event::CLICK, true);
    // Dispatched straight to the button because no time may pass yet. The request has to be
    // remembered: the state stays at intro and nothing is dispatched until the file is there.
    s.view->playBtn->dispatchEvent(click);
    EXPECT_EQ(s.view->state(), RideView::State::intro);
    EXPECT_TRUE(s.dispatched.empty());

    s.rt().advance(100);
    EXPECT_EQ(s.view->state(), RideView::State::driving);
    // Comparing the whole list shows that the remembered tap starts the game exactly once.
    EXPECT_EQ(s.dispatched, std::vector<std::string>{RideView::START_CLICK});
    EXPECT_EQ(s.timesPlayed("Ride/Consignment.mp3"), 1u);
    EXPECT_FALSE(s.view->playBtn->visible());
}

TEST_F(RideViewTest, WithoutAUsableRideFileTheIntroStaysAndTheScreenStillCloses) {
    struct Case {
        const char* rideFile;
        const char* logged;
    };
    const Case cases[] = {
        {"", "Assets/xml/ride.xml could not be loaded: URL not found: Assets/xml/ride.xml"},
        {"ride_broken.xml", "Assets/xml/ride.xml is not well-formed XML: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rideFile);
        RideScreen s(c.rideFile);
        s.rt().advance(100);
        bool found = false;
        // Only the beginning of the line is compared, because the parser's own message follows the
        // text of the second case.
        for (const auto& line : s.rt().logLines()) found = found || line.rfind(c.logged, 0) == 0;
        EXPECT_TRUE(found) << c.logged;

        // The tap is answered in the log and changes nothing else: the button stays visible and
        // the road stands still.
        s.tapCentre(*s.view->playBtn);
        EXPECT_TRUE(s.rt().logged("no ride set can be played"));
        EXPECT_EQ(s.view->state(), RideView::State::intro);
        EXPECT_TRUE(s.view->playBtn->visible());
        EXPECT_FALSE(s.view->road->isPlaying());

        // The back key asks; "YES" leaves.
        EXPECT_TRUE(s.view->onBack());
        std::shared_ptr<AlertView> alert;
        // The dialog is found by its type among the children of the view.
        for (const auto& child : s.view->children())
            if (auto a = std::dynamic_pointer_cast<AlertView>(child)) alert = a;
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->titleTxt->text(), "WARNING!");
        EXPECT_EQ(alert->txt->text(), "Do you want to exit the game?");
        s.tapCentre(*alert->yesBtn);
        EXPECT_EQ(s.dispatched, std::vector<std::string>{RideView::HOME_CLICK});
        EXPECT_EQ(s.view->numChildren(), 0);
        // TearDown runs only after the whole test, so the content and the store are cleared by
        // hand before the next screen is built.
        Model::setContent(nullptr);
        SO::so.reset();
    }
}

TEST_F(RideViewTest, UnplayableSetsAreSkippedOrPlayedWithTheLettersThereAre) {
    {
        SCOPED_TRACE("a set without a first letter");
        RideScreen s("ride_missing.xml");
        s.playToTheStop();
        EXPECT_TRUE(s.rt().logged("ride set 1 cannot be played: FirstLetterId \"\" names no letter of 10"));
        // Counting starts at 0 for A, so 5 is F, the letter whose name is heard below. The set
        // position 1 likewise means the second set of the file.
        EXPECT_EQ(s.view->firstLetter, 5);
        EXPECT_DOUBLE_EQ(s.view->sets().current(), 1);
        EXPECT_EQ(s.timesPlayed("Letters/F_name.mp3"), 1u);
        Model::setContent(nullptr);
        SO::so.reset();
    }
    {
        SCOPED_TRACE("a set near the end of the letters");
        RideScreen s("ride_short.xml");
        s.playToTheStop();
        EXPECT_TRUE(s.rt().logged("ride set 1 has only 3 letters"));
        EXPECT_EQ(s.view->slotCount(), 3);
        auto sounds = s.played();
        // Removes each occurrence of the music, which leaves only the spoken lines and effects in
        // the order in which they started.
        std::erase(sounds, "Music/menu.mp3");  // the looping music after the consignment
        EXPECT_EQ(sounds, (std::vector<std::string>{"Ride/Launch.mp3", "Ride/Consignment.mp3",
                                                    "Letters/H_name.mp3", "Letters/I_name.mp3",
                                                    "Letters/J_name.mp3", "Ride/WatchOut.mp3"}));
        EXPECT_TRUE(s.label(2));
        EXPECT_FALSE(s.label(3));
        // Three letters of one word each: a tile and a picture per slot; all of them home wins.
        s.rt().advance(9000);
        ASSERT_EQ(s.items(), 6);
        for (int slot = 0; slot < 3; ++slot) {
            for (int k = 0; k < 2; ++k)
                s.drop(*s.item("word_" + std::to_string(slot) + "_" + std::to_string(k)), slot);
        }
        s.rt().advance(1100);
        EXPECT_EQ(s.items(), 0);
        EXPECT_EQ(s.view->state(), RideView::State::result);
        // A finished game saves its progress, which leaves this log line; the test of an early
        // exit checks that the line is absent.
        EXPECT_TRUE(s.rt().logged("saving Data 1 false"));
    }
}

TEST_F(RideViewTest, APictureThatCannotBeShownIsLeftOutAndTheGameStillEnds) {
    // The kite is C's third picture and E's only one.
    RideScreen s("ride.xml", "Pics/kite.png");
    s.playToTheStop();
    s.rt().advance(9000);
    EXPECT_TRUE(s.rt().logged("track: Image not found: Assets/Images/Pics/missing.png"));
    EXPECT_FALSE(s.item("word_2_3"));
    EXPECT_FALSE(s.item("word_4_1"));
    // The full set is twelve items. The two entries for the missing picture are left out, and
    // totalItems must shrink with them, or the game would wait for items that can never be
    // dropped.
    EXPECT_EQ(s.items(), 10);
    EXPECT_EQ(s.view->totalItems, 10);
    // The names are collected before the first drop, because picking up an item moves it to the
    // end of the child list, which would upset a loop running over that list.
    std::vector<std::string> names;
    for (const auto& child : s.view->children())
        if (child->name().rfind("word_", 0) == 0) names.push_back(child->name());
    // The sixth character of the name is the slot digit, so "word_2_1" goes to slot 2.
    for (const auto& name : names) s.drop(*s.item(name), name[5] - '0');
    s.rt().advance(1100);
    EXPECT_EQ(s.view->state(), RideView::State::result);
    EXPECT_EQ(s.dispatched.back(), RideView::GAME_OVER);
}

TEST_F(RideViewTest, AStopBeforeEveryLetterIsSpokenStillScattersAllFive) {
    RideScreen s;
    s.rt().advance(100);
    s.tapCentre(*s.view->playBtn);
    // The drive cut short: the stop comes while the consignment is still being announced.
    s.view->road->gotoAndPlay(RideRoad::stoppedFrame - 1);
    // Two frames carry the road from just before the stop past it, long before the five names have
    // been spoken.
    s.rt().advance(2 * frameMs);
    ASSERT_EQ(s.view->state(), RideView::State::placing);
    // Labels wait for the spoken names, but the items are scattered at the stop itself, so all
    // twelve are already there.
    EXPECT_FALSE(s.label(0));
    EXPECT_EQ(s.items(), 12);

    // The driver's lines wait for the names: none starts over one.
    EXPECT_EQ(s.timesPlayed("Ride/WatchOut.mp3"), 0u);
    s.rt().advance(3000);
    for (int slot = 0; slot < 5; ++slot) {
        auto label = s.label(slot);
        ASSERT_TRUE(label) << slot;
        EXPECT_DOUBLE_EQ(label->alpha(), slot == 0 ? 0.3 : 0) << slot;
    }
    s.rt().advance(5000);
    auto played = s.played();
    // Searches from the back, which finds the last letter name and not the first.
    auto lastName = std::find_if(played.rbegin(), played.rend(), [](const std::string& p) {
        return p.find("Letters/") != std::string::npos;
    });
    auto watchOut = std::find(played.begin(), played.end(), "Ride/WatchOut.mp3");
    ASSERT_NE(lastName, played.rend());
    ASSERT_NE(watchOut, played.end()) << "the lines come once the names are read";
    // Turns the reverse iterator into a forward index. In a list of five with the last name at
    // index 3, rend() - lastName is 4, and taking 1 away gives 3.
    EXPECT_GT(watchOut - played.begin(), played.rend() - lastName - 1);
    EXPECT_EQ(s.timesPlayed("Ride/WatchOut.mp3"), 1u);
    // A's tile home: its label shows in full.
    s.drop(*s.item("word_0_0"), 0);
    s.rt().advance(1100);
    EXPECT_DOUBLE_EQ(s.label(0)->alpha(), 1);
}

TEST_F(RideViewTest, AnItemIsGrabbedOnlyFromItsFlyOutOnAndThenFollowsTheHand) {
    RideScreen s;
    s.playToTheStop();
    auto picture = s.item("word_0_1");
    auto tile = s.item("word_0_0");
    ASSERT_TRUE(picture && tile);
    // Before its fly-out an item waits on the truck, invisible but already on the view, so a press
    // can land on it and has to be ignored.
    EXPECT_DOUBLE_EQ(picture->alpha(), 0);
    EXPECT_DOUBLE_EQ(picture->x(), 175);
    EXPECT_DOUBLE_EQ(picture->y(), 590 + 50);
    EXPECT_DOUBLE_EQ(tile->y(), 590 + 100);

    // Still on the truck, before its fly-out at 1.8 s: neither taken nor heard.
    auto p = centre(*picture, s.stage());
    s.rt().clearLines();
    s.rt().press(p.x, p.y);
    EXPECT_FALSE(s.view->selectedObj);
    s.rt().release(p.x, p.y);
    EXPECT_EQ(s.played(), std::vector<std::string>{}) << "a hidden picture spoke";
    p = centre(*tile, s.stage());
    s.rt().press(p.x, p.y);
    EXPECT_FALSE(s.view->selectedObj);
    s.rt().release(p.x, p.y);

    // Half-way out: taken, heard, and the flight no longer pulls it along.
    s.rt().advance(1800 + 500);
    p = centre(*picture, s.stage());
    const double grabbedX = picture->x(), grabbedY = picture->y();
    s.rt().clearLines();
    s.rt().press(p.x, p.y);
    EXPECT_EQ(s.view->selectedObj, picture);
    EXPECT_EQ(s.played(), std::vector<std::string>{"Words/a1.mp3"});
    // The grab also ends the fade-in at once and brings the picture to the top of the view.
    EXPECT_DOUBLE_EQ(picture->alpha(), 1);
    EXPECT_EQ(s.view->getChildIndex(picture.get()), s.view->numChildren() - 1);
    s.rt().move(p.x + 10, p.y + 20);
    // Long enough for the rest of the flight: had it not been cancelled, it would have pulled the
    // picture away from the hand.
    s.rt().advance(1000);
    EXPECT_NEAR(picture->x(), grabbedX + 10, 1e-9);
    EXPECT_NEAR(picture->y(), grabbedY + 20, 1e-9);

    // Let go away from its slot: back to where it was picked up.
    s.rt().release(p.x + 10, p.y + 20);
    s.rt().advance(600);
    // It returns to the point where it was grabbed in mid-flight, not to the place the flight was
    // heading for.
    EXPECT_NEAR(picture->x(), grabbedX, 1e-9);
    EXPECT_NEAR(picture->y(), grabbedY, 1e-9);
    EXPECT_EQ(s.timesPlayed("Ride/Incorrect.mp3"), 1u);
}

// A press and release in place is a tap to hear the word: no wrong-drop sound, nothing moves.
TEST_F(RideViewTest, ATapInPlaceSpeaksTheWordAndIsNoWrongDrop) {
    RideScreen s;
    s.playToTheStop();
    // By now the picture has finished its flight, so a change of position could only come from the
    // tap.
    s.rt().advance(4000);
    auto picture = s.item("word_0_1");
    ASSERT_TRUE(picture);
    const double x = picture->x(), y = picture->y();
    auto p = centre(*picture, s.stage());
    s.rt().clearLines();
    s.rt().tap(p.x, p.y);
    s.rt().advance(600);
    EXPECT_EQ(s.timesPlayed("Words/a1.mp3"), 1u);
    EXPECT_EQ(s.timesPlayed("Ride/Incorrect.mp3"), 0u);
    // Compared exactly, with no tolerance, because a tap may not move the picture at all, not even
    // there and back.
    EXPECT_EQ(picture->x(), x);
    EXPECT_EQ(picture->y(), y);
    EXPECT_FALSE(s.view->selectedObj);

    // A drag that ends back where it began is no drop either.
    s.rt().press(p.x, p.y);
    s.rt().move(p.x + 60, p.y);
    s.rt().move(p.x, p.y);
    s.rt().release(p.x, p.y);
    s.rt().advance(600);
    EXPECT_EQ(s.timesPlayed("Ride/Incorrect.mp3"), 0u);
}

// The stop plays the driver's warning and then his sad sound; a full truck plays the four result
// sounds in their order.
TEST_F(RideViewTest, TheStopAndTheResultPlayTheirSoundsInOrder) {
    RideScreen s;
    s.playToTheStop();
    s.rt().advance(9000);
    auto atStop = s.played();
    auto warning = std::find(atStop.begin(), atStop.end(), "Ride/WatchOut.mp3");
    ASSERT_NE(warning, atStop.end());
    auto sad = std::find(atStop.begin(), atStop.end(), "Ride/TobbiSad.mp3");
    ASSERT_NE(sad, atStop.end()) << "the sad driver is never heard";
    // Both iterators point into the same list, so the smaller one is the sound that started
    // earlier.
    EXPECT_LT(warning, sad);

    std::vector<std::string> names;
    for (const auto& child : s.view->children())
        if (child->name().rfind("word_", 0) == 0) names.push_back(child->name());
    for (const auto& name : names) s.drop(*s.item(name), name[5] - '0');
    // The drops take no time on the clock, so the result is still to come. Clearing here removes
    // the sounds of the drive and of the drags, and those of the result remain.
    s.rt().clearLines();
    s.rt().advance(1100);
    ASSERT_EQ(s.view->state(), RideView::State::result);
    s.rt().advance(20000);
    std::vector<std::string> result;
    // Letter names, words and music lie in other folders and are left out, so only the order of
    // the ride's own sounds is compared.
    for (const auto& path : s.played())
        if (path.rfind("Ride/", 0) == 0) result.push_back(path);
    const std::vector<std::string> expected = {"Ride/TaDa.mp3", "Ride/GoodJob.mp3", "Ride/Thanks.mp3",
                                               "Ride/Applause.mp3"};
    EXPECT_EQ(result, expected);
}

TEST_F(RideViewTest, ALandedItemTakesNoMoreDragsAndAClosedScreenIgnoresWhatWasPending) {
    RideScreen s;
    s.playToTheStop();
    s.rt().advance(2000);
    auto tile = s.item("word_0_0");
    s.drop(*tile, 0);
    // The score rises as soon as the item is let go on its slot, before it has finished moving
    // into the truck.
    EXPECT_EQ(s.view->score, 1);
    // On its way into the truck it cannot be picked up again.
    auto p = centre(*tile, s.stage());
    s.rt().press(p.x, p.y);
    EXPECT_FALSE(s.view->selectedObj);
    s.rt().release(p.x, p.y);
    EXPECT_EQ(s.view->score, 1);

    // Leave while pictures still wait for their fly-out and the tile for its removal.
    s.view->showExitAlert();
    std::shared_ptr<AlertView> alert;
    for (const auto& child : s.view->children())
        if (auto a = std::dynamic_pointer_cast<AlertView>(child)) alert = a;
    ASSERT_TRUE(alert);
    s.tapCentre(*alert->yesBtn);
    EXPECT_EQ(s.dispatched.back(), RideView::HOME_CLICK);
    // Cleared after the exit, so a single sound from a pending fly-out, removal or driver's line
    // during the next ten seconds fails the test.
    s.rt().clearLines();
    s.rt().advance(10000);
    EXPECT_TRUE(s.played().empty());
    EXPECT_FALSE(s.view->road->isPlaying());
    EXPECT_FALSE(s.rt().logged("saving Data 1 false"));
}

}  // namespace
