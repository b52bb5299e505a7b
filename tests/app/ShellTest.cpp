/*
 * Runs the app's menu shell on a virtual runtime and checks its layout, the opening and closing of
 * screens, the menu music and the back key. A test builds a Shell, which puts the app on the stage
 * and moves the clock past the splash, then taps, dispatches events or advances time. Results are
 * read from the display list, from Model::currentView and from the lines the runtime records.
 * Tests on the ShellScreens fixture pass in their own screen kinds, whose factories keep a list of
 * the FakeScreens they build. Only one Shell may live at a time, because the app's globals and the
 * mixer volume are shared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/library/AlertNoBtn.h"
#include "app/media/SoundPlayer.h"
#include "app/model/Model.h"
#include "app/shell/AppEntry.h"
#include "app/shell/Main.h"
#include "app/shell/MenuBar.h"
#include "app/utils/Device.h"
#include "app/view/AlertView.h"
#include "app/view/Screen.h"
#include "app/view/icons/ObjectBox.h"
#include "runtime/audio/Sound.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"
#include "support/AppContext.h"
#include "support/TestRuntime.h"

namespace {

// The real shell on a shell fixture, past its one-second splash.
class Shell {
    AppContext context_;  // first, so that it goes after the shell (which sets the app's globals)

  public:
    // With no screen kinds given, the app comes from its own entry function with its real screens;
    // otherwise Main is built directly on the given kinds. The screen size feeds the device
    // description, while the stage height is set apart from it, so a test can vary the ratio and
    // the height independently.
    explicit Shell(const std::string& fixture, int screenW = 1200, int screenH = 1920,
                   const ScreenKinds* screens = nullptr, double stageH = 1000)
        : runtime(options(fixture, screenW, screenH, stageH)) {
        // createApp returns a more general pointer type, so it is cast to the container that the
        // tests search for children.
        main = screens ? std::make_shared<Main>(*screens)
                       : std::dynamic_pointer_cast<rt::Container>(createApp());
        runtime.stage().addChild(main);
        // The app has to be on the stage before the clock moves: 1100 ms take it over the
        // one-second splash, so a test starts with the menu already built.
        runtime.advance(1100);
    }
    // Runs while the runtime is still alive, as members are destroyed only after this body. The
    // stage's reference goes first, then the one held here, so that the app can be torn down
    // before its runtime. The mixer's volume is global and goes back to 1, or a level changed in
    // one test would carry over into the next.
    ~Shell() {
        runtime.stage().removeChildren();
        main.reset();
        rt::SoundMixer::setGlobalVolume(1);
    }
    // Static because it is called from the constructor's initialiser list, before the runtime
    // member exists.
    static TestRuntime::Options options(const std::string& fixture, int w, int h, double stageH) {
        TestRuntime::Options o;
        o.stageHeight = stageH;
        o.appDir = std::string(ABCPLAY_FIXTURES) + "/shell/" + fixture;
        o.device = {"Android", "Android 13", w, h, 320};
        return o;
    }
    // Looks at the direct children of the shell only, not deeper, and keeps their display order,
    // lowest first. The result holds shared pointers, so it stays valid, and keeps its objects
    // alive, even when the shell removes them afterwards.
    template <class T>
    std::vector<std::shared_ptr<T>> childrenOf() const {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& c : main->children())
            if (auto t = std::dynamic_pointer_cast<T>(c)) out.push_back(t);
        return out;
    }
    // The entries are told from other boxes by the name prefix "menu_". As they are added from the
    // bottom of the stage up, front() is the lowest entry and back() the highest, which has id 1
    // in the "english" fixture.
    std::vector<std::shared_ptr<ObjectBox>> menuBoxes() const {
        std::vector<std::shared_ptr<ObjectBox>> out;
        for (const auto& box : childrenOf<ObjectBox>())
            if (box->name().rfind("menu_", 0) == 0) out.push_back(box);
        return out;
    }
    TestRuntime runtime;
    std::shared_ptr<rt::Container> main;
};

TEST(ShellTest, TheMenuBarKeepsItsControlsOnTheStage) {
    struct Case {
        int w, h;
        double stageH;
    };
    // By the screen's ratio the bar would sit at H, H - 20 or H - 50 (strictly greater tests:
    // exactly 1.7 is the middle case, exactly 1.6 the last). The info button (64 px at 15 in the
    // bar) would then end past the stage's bottom edge on every stage, so the bar is lifted until
    // it ends 4 px above it: 83 px above the bottom, whatever the ratio and the stage's height.
    for (const Case& c : {Case{1080, 1920, 1000}, Case{480, 800, 1000}, Case{1000, 1500, 1000},
                          Case{1000, 1700, 1000}, Case{1000, 1600, 1000}, Case{1080, 1920, 800},
                          Case{1000, 1500, 800}, Case{1080, 1920, 1300}, Case{1000, 1600, 1300}}) {
        // The shell is rebuilt for each case, since the device and stage sizes are fixed when the
        // runtime is constructed.
        Shell shell("english", c.w, c.h, nullptr, c.stageH);
        auto bars = shell.childrenOf<MenuBar>();
        ASSERT_EQ(bars.size(), 1u);
        auto info = bars[0]->getChildByName("infoBtn");
        auto volume = bars[0]->getChildByName("volumeBtn");
        ASSERT_TRUE(info && volume);
        const std::string where = std::to_string(c.w) + "x" + std::to_string(c.h) + " on a stage " +
                                  std::to_string(static_cast<int>(c.stageH)) + " high";
        // On a stage 1000 high the bar sits at 917, the info button starts at 917 + 15 = 932 and
        // ends at 932 + 64 = 996, which leaves the 4 px checked on the next line.
        EXPECT_DOUBLE_EQ(bars[0]->y(), c.stageH - 83) << where;
        EXPECT_DOUBLE_EQ(info->getBounds(nullptr).y + info->height(), c.stageH - 4) << where;
        EXPECT_LE(volume->getBounds(nullptr).y + volume->height(), c.stageH) << where;
        // The stage is 600 wide, so the button's left edge is at 526: its own 64 px and a margin
        // of 10 from the right edge. These positions are relative to the bar and so are the same
        // in each case.
        EXPECT_DOUBLE_EQ(info->x(), 600 - 64 - 10);
        EXPECT_DOUBLE_EQ(info->y(), 15);
        EXPECT_DOUBLE_EQ(volume->rotation(), -45);
        EXPECT_DOUBLE_EQ(volume->x(), 2);
        EXPECT_DOUBLE_EQ(volume->y(), 23);
    }
}

TEST(ShellTest, MenuChildrenStackInOrderAndEntriesTakeTheirIds) {
    Shell shell("english");
    const auto& kids = shell.main->children();
    // Both sizes are asserted, not just expected, because the lines below index into the lists and
    // would read past the end of a shorter one.
    ASSERT_GE(kids.size(), 9u);
    auto boxes = shell.menuBoxes();
    ASSERT_EQ(boxes.size(), 6u);
    // Lowest first: ids 6, 5, 4, 3, 2, 1 from the bottom up, 15 between boxes.
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        // The literal is a double on purpose: k is unsigned and converts to double here, which
        // matches the type the macro compares.
        EXPECT_DOUBLE_EQ(boxes[k]->id, 6.0 - k);
        // The lowest box ends 40 + 15 above the stage's bottom. For boxes 60 high, as an example,
        // k = 0 gives 1000 - 75 - 40 = 885 and k = 1 gives 810, so the step is one height plus the
        // gap.
        EXPECT_DOUBLE_EQ(boxes[k]->y(), 1000 - (boxes[k]->height() + 15) * (k + 1) - 40);
        // With mouse children off, a tap on the label counts as a tap on the box itself.
        EXPECT_FALSE(boxes[k]->mouseChildren());
    }
    EXPECT_EQ(boxes[5]->txt->text(), "Learn Letters");
    EXPECT_EQ(boxes[5]->txt->backgroundColor(), 0xe51b86u);
    // Tiler, logo, title, bar, then the entries.
    EXPECT_LT(shell.main->getChildIndex(shell.childrenOf<MenuBar>()[0].get()),
              shell.main->getChildIndex(boxes[0].get()));
}

TEST(ShellTest, TheTitleStaysClearOfTheEntriesAndTheLogo) {
    // Six entries of the fixture reach above the middle of a short stage: the title moves up
    // between the logo and the highest entry (smaller where the room is short of its height);
    // on a tall stage it stays centred at its own size.
    for (double stageH : {800.0, 1000.0, 1300.0}) {
        Shell shell("english", 1080, 1920, nullptr, stageH);
        const std::string where = "stage " + std::to_string(static_cast<int>(stageH)) + " high";
        auto title = shell.main->getChildByName("menuTitle");
        auto logo = shell.main->getChildByName("menuLogo");
        ASSERT_TRUE(title && logo) << where;
        // Both rectangles are measured in the shell's own coordinates, the same space as the y of
        // an entry, so they can be compared directly.
        const rt::Rect t = title->getBounds(shell.main.get());
        const rt::Rect l = logo->getBounds(shell.main.get());
        // The last box is the highest one, because the entries are stacked from the bottom up.
        const double highestEntry = shell.menuBoxes().back()->y();
        // A title shrunk to nothing would pass the checks on its edges, so it must have some
        // height first.
        EXPECT_GT(t.h, 0) << where;
        EXPECT_LE(t.y + t.h, highestEntry) << where;
        EXPECT_GE(t.y, l.y + l.h) << where;
        // The middle of the 600 px wide stage is 300. The half pixel of tolerance allows for the
        // rounding of text or picture bounds.
        EXPECT_NEAR(t.x + t.w / 2, 300, 0.5) << where;
        // Only the tall stage has room for the title at its own size, so scale and vertical
        // centring are checked there alone.
        if (stageH == 1300) {
            EXPECT_DOUBLE_EQ(title->scaleY(), 1) << where;
            EXPECT_NEAR(t.y + t.h / 2, stageH / 2, 0.5) << where;
        }
    }
}

TEST(ShellTest, AMissingTitlePictureStillBuildsTheMenu) {
    Shell shell("notitle");
    // A failed picture load leaves a log line and does not stop the rest of the menu: the five
    // entries of this fixture are still built.
    EXPECT_TRUE(shell.runtime.logged("track: Image not found: Assets/Images/AppImages/NoSuchTitle.png"));
    EXPECT_EQ(shell.menuBoxes().size(), 5u);
}

TEST(ShellTest, GameOverFromBelowIsLoggedOnly) {
    Shell shell("english");
    auto child = std::make_shared<rt::Container>();
    shell.main->addChild(child);
    // The second argument makes the event bubble. Without it the event would stay at the child and
    // never reach the shell, its parent.
    rt::Event over("GAME_OVER", true);
    child->dispatchEvent(over);
    EXPECT_TRUE(shell.runtime.logged("onGameOver..."));
}

TEST(ShellTest, ScreensOpenOnceComeHomeAndTakeTheBackKey) {
    Shell shell("english");
    auto boxes = shell.menuBoxes();
    auto first = boxes.back();
    // The bounds are read anew at each tap and in stage coordinates (nullptr), which is what tap
    // expects. The centre of the box is used.
    auto tapEntry = [&] {
        auto b = first->getBounds(nullptr);
        shell.runtime.tap(b.x + b.w / 2, b.y + b.h / 2);
    };
    tapEntry();
    EXPECT_EQ(Model::currentView, "alphabetsView");
    auto screens = shell.childrenOf<Screen>();
    ASSERT_EQ(screens.size(), 1u);
    auto opened = screens[0];
    EXPECT_EQ(shell.main->getChildIndex(opened.get()), shell.main->numChildren() - 1) << "on top";

    // Home: the screen goes, the menu music comes back at 0.5.
    shell.runtime.clearLines();
    // The recorded lines were cleared just before, so the music found below was started by this
    // event and not by the menu's first appearance.
    opened->dispatchEvent("HOME_CLICK");
    EXPECT_TRUE(shell.childrenOf<Screen>().empty());
    auto events = shell.runtime.events();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const std::string& e) {
        return e.rfind("sound play Assets/Audios/Music/loop.mp3", 0) == 0;
    }));
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const std::string& e) {
        return e.find("sound volume") == 0 && e.find(" 0.5") != std::string::npos;
    }));

    // The same entry now builds a fresh screen.
    tapEntry();
    screens = shell.childrenOf<Screen>();
    ASSERT_EQ(screens.size(), 1u);
    // The test still holds the first screen, so a new object cannot get the same address and the
    // comparison of pointers is reliable.
    EXPECT_NE(screens[0], opened);

    // The back key goes to the open screen (the letter screen goes home), not to the feedback check.
    EXPECT_FALSE(shell.runtime.key(rt::Event::KEY_BACK));
    EXPECT_TRUE(shell.childrenOf<Screen>().empty());
    // This line is what the feedback check logs when it runs, so its absence shows that the press
    // stopped at the screen.
    EXPECT_FALSE(shell.runtime.logged("got SO savedData 0 false"));
    EXPECT_FALSE(shell.runtime.hasEvent("exit"));
}

// A stand-in screen: counts its back presses, or fails them; with the app's background it covers
// the stage as the real screens do.
class FakeScreen : public Screen {
  public:
    FakeScreen(int menuId, bool failing, bool covering = false) : menuId(menuId), failing(failing) {
        if (covering) addBackground();
    }
    // A false return tells the shell that the screen did not handle the press, which sends the
    // shell on to its feedback check. The count goes up in either case, so a test can see whether
    // the press arrived at all.
    bool onBack() override {
        ++backs;
        return !failing;
    }
    int menuId;
    bool failing;
    int backs = 0;
    // Lets a test start a sound that belongs to the screen and then see whether closing the screen
    // stops it.
    std::shared_ptr<SoundPlayer> player = std::make_shared<SoundPlayer>();
};

class ShellScreens : public ::testing::Test {
  protected:
    // Registers four kinds, ids 1 to 4, under the names expected in Model::currentView. A factory
    // copies its id but reaches the fixture through this, so failing_ and covering_ are read when
    // a screen is built: a test must set them before the tap, not necessarily before the shell.
    void SetUp() override {
        const char* names[] = {"alphabetsView", "bingoView", "popView", "rideView"};
        for (int id = 1; id <= 4; ++id) {
            kinds_.push_back({id,
                              names[id - 1],
                              [this, id] {
                                  auto s = std::make_shared<FakeScreen>(id, failing_, covering_);
                                  // The list is a second owner of each screen. A test that checks
                                  // whether the shell lets a screen go has to clear it first.
                                  built_.push_back(s);
                                  return s;
                              },
                              {},
                              id == 1});
        }
    }
    ScreenKinds kinds_;
    // Taps the middle of the entry with this id and does nothing when there is none. menuBoxes
    // returns its own list, so the loop stays valid while the tap changes the shell's children.
    // The tap is sent even if the entry is hidden or covered, which is how a test shows that it
    // has no effect.
    void tapEntry(Shell& shell, int id) {
        for (const auto& box : shell.menuBoxes()) {
            if (box->id != id) continue;
            auto b = box->getBounds(nullptr);
            shell.runtime.tap(b.x + b.w / 2, b.y + b.h / 2);
        }
    }
    // Counts the events that start with the prefix, from the last clearLines on.
    static int count(const TestRuntime& runtime, const std::string& prefix) {
        auto events = runtime.events();
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
    }
    std::vector<std::shared_ptr<FakeScreen>> built_;
    bool failing_ = false;
    bool covering_ = false;
};

// The menu is not drawn under a screen that covers it, nor do taps reach it.
TEST_F(ShellScreens, AScreenCoveringTheStageHidesTheMenuUntilItCloses) {
    covering_ = true;
    Shell shell("english", 1200, 1920, &kinds_);
    auto shown = [&shell] {
        // Adds one for each direct child that is visible, the open screen included.
        int n = 0;
        for (const auto& part : shell.main->children()) n += part->visible();
        return n;
    };
    // Taken before any screen opens, as the number to get back after the screen closes.
    const int menuParts = shown();
    tapEntry(shell, 2);
    ASSERT_EQ(built_.size(), 1u);
    auto screen = built_[0];
    shell.runtime.settle();
    ASSERT_TRUE(screen->coversStage());
    EXPECT_EQ(shown(), 1) << "only the screen is drawn";
    // The hidden entry is still a child with bounds, so the tap lands where it would be drawn; the
    // list of built screens must not grow.
    tapEntry(shell, 3);
    EXPECT_EQ(built_.size(), 1u) << "a hidden entry takes no tap";

    screen->dispatchEvent("HOME_CLICK");
    EXPECT_EQ(shown(), menuParts);
    tapEntry(shell, 3);
    EXPECT_EQ(built_.size(), 2u);
}

TEST_F(ShellScreens, EachEntryOpensItsKindOnTopAndRecordsTheScreenName) {
    const char* names[] = {"alphabetsView", "bingoView", "popView", "rideView"};
    for (int id = 1; id <= 4; ++id) {
        Shell shell("english", 1200, 1920, &kinds_);
        tapEntry(shell, id);
        // The list is not cleared between rounds, so its size equals the id: one screen is built
        // per shell.
        ASSERT_EQ(built_.size(), static_cast<std::size_t>(id));
        EXPECT_EQ(built_.back()->menuId, id);
        EXPECT_EQ(Model::currentView, names[id - 1]);
        EXPECT_EQ(shell.main->getChildIndex(built_.back().get()), shell.main->numChildren() - 1);
        // The menu music plays on the mixer's second channel at this point.
        EXPECT_TRUE(shell.runtime.hasEvent("sound stop channel=2")) << "the menu music stops";
        EXPECT_FALSE(shell.runtime.logged("menu id not found"));
    }
}

TEST_F(ShellScreens, AnotherKindClosesTheCurrentScreenAndSilencesIt) {
    Shell shell("english", 1200, 1920, &kinds_);
    tapEntry(shell, 2);
    ASSERT_EQ(built_.size(), 1u);
    // A weak pointer watches the screen without keeping it alive. Together with the clear below it
    // leaves the shell as the only owner, so expiry proves that the shell dropped it.
    std::weak_ptr<FakeScreen> bingo = built_[0];
    built_[0]->player->playSound("Music/loop.mp3", true);
    built_.clear();
    shell.runtime.clearLines();
    // The fake screen covers nothing, so the menu entry below it still takes the tap.
    tapEntry(shell, 3);
    ASSERT_EQ(built_.size(), 1u);
    EXPECT_TRUE(bingo.expired()) << "the closed screen is not kept";
    EXPECT_EQ(shell.childrenOf<Screen>().size(), 1u);
    EXPECT_EQ(Model::currentView, "popView");
    // Channel numbers go up with each sound started: the menu music had 2, so the sound played by
    // this screen has 3.
    EXPECT_TRUE(shell.runtime.hasEvent("sound stop channel=3")) << "its sound stops with it";
}

TEST_F(ShellScreens, HomeRemovesTheScreenAndRestartsTheMusicAtHalfWhateverTheToggleShows) {
    Shell shell("english", 1200, 1920, &kinds_);
    auto bar = shell.childrenOf<MenuBar>()[0];
    auto toggle = bar->getChildByName("volumeBtn")->getBounds(nullptr);
    // Home is expected to start the music even though it was switched off here.
    shell.runtime.tap(toggle.x + toggle.w / 2, toggle.y + toggle.h / 2);  // music off
    tapEntry(shell, 2);
    ASSERT_EQ(built_.size(), 1u);
    auto bingo = built_[0];
    // The same kind again while it is current builds nothing.
    tapEntry(shell, 2);
    EXPECT_EQ(built_.size(), 1u);

    shell.runtime.clearLines();
    bingo->dispatchEvent("HOME_CLICK");
    // An index of -1 means that the screen is no longer a child of the shell.
    EXPECT_EQ(shell.main->getChildIndex(bingo.get()), -1);
    EXPECT_EQ(Model::currentView, "bingoView") << "kept after the screen closes";
    EXPECT_EQ(count(shell.runtime, "sound play Assets/Audios/Music/loop.mp3"), 1);
    auto events = shell.runtime.events();
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const std::string& e) {
        return e.rfind("sound volume", 0) == 0 && e.find(" 0.5") != std::string::npos;
    }));

    // Model::currentView still says "bingoView" here, yet the entry opens again: the name alone
    // does not mark a kind as open.
    tapEntry(shell, 2);
    ASSERT_EQ(built_.size(), 2u) << "a closed screen is never reused";
}

TEST_F(ShellScreens, RelearnSwapsBingoForTheLetterScreenBehindAHiddenShell) {
    Shell shell("english", 1200, 1920, &kinds_);
    tapEntry(shell, 2);
    auto bingo = built_.at(0);
    shell.runtime.clearLines();
    bingo->dispatchEvent("RELEARN");
    EXPECT_FALSE(shell.main->visible());
    EXPECT_EQ(shell.main->getChildIndex(bingo.get()), -1);
    ASSERT_EQ(built_.size(), 2u);
    EXPECT_EQ(built_[1]->menuId, 1);
    EXPECT_EQ(Model::currentView, "alphabetsView");
    // Brackets the moment the shell comes back: still hidden after 99 ms, visible by 99 + 34 = 133
    // ms.
    shell.runtime.advance(99);
    EXPECT_FALSE(shell.main->visible());
    shell.runtime.advance(34);
    EXPECT_TRUE(shell.main->visible());
    EXPECT_EQ(count(shell.runtime, "sound play"), 0) << "no menu music on this path";

    // Other screens' RELEARN means nothing to the shell.
    built_[1]->dispatchEvent("RELEARN");
    EXPECT_TRUE(shell.main->visible());
}

TEST_F(ShellScreens, TheBackKeyGoesToTheScreenAndAFailureFallsBackToTheFeedbackCheck) {
    {
        Shell shell("english", 1200, 1920, &kinds_);
        tapEntry(shell, 3);
        EXPECT_FALSE(shell.runtime.key(rt::Event::KEY_BACK));
        EXPECT_EQ(built_.at(0)->backs, 1);
        EXPECT_FALSE(shell.runtime.logged("got SO savedData 0 false"));
    }
    // Whatever the failure, one prompt opens; further presses leave it alone, and its answer is
    // the last word.
    {
        failing_ = true;
        // Drops the screen of the first half, so that index 0 is the one built by the shell below.
        built_.clear();
        Shell shell("english", 1200, 1920, &kinds_);
        tapEntry(shell, 4);
        EXPECT_FALSE(shell.runtime.key(rt::Event::KEY_BACK));
        EXPECT_EQ(built_.at(0)->backs, 1);
        EXPECT_TRUE(shell.runtime.logged("got SO savedData 0 false"));
        auto prompts = shell.childrenOf<AlertView>();
        ASSERT_EQ(prompts.size(), 1u) << "the feedback prompt opens";
        EXPECT_EQ(prompts[0]->titleTxt->text(), "FEEDBACK!");

        EXPECT_FALSE(shell.runtime.key(rt::Event::KEY_BACK));
        ASSERT_EQ(shell.childrenOf<AlertView>().size(), 1u) << "no second prompt over the first";
        // The same object, not just the same number of prompts: the first was not closed and
        // replaced.
        EXPECT_EQ(shell.childrenOf<AlertView>()[0], prompts[0]);
        EXPECT_EQ(built_.at(0)->backs, 1) << "the press is not handed on while the prompt is up";
        EXPECT_FALSE(shell.runtime.hasEvent("exit"));

        // Answering no closes the prompt and exits the app; until then no exit event may appear.
        auto b = prompts[0]->noBtn->getBounds(nullptr);
        shell.runtime.tap(b.x + b.w / 2, b.y + b.h / 2);
        EXPECT_TRUE(shell.childrenOf<AlertView>().empty());
        EXPECT_TRUE(shell.runtime.hasEvent("exit"));
    }
}

}  // namespace
