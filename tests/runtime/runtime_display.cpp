/*
 * Exercises the display tree and the stage's pointer handling without a window: tests build small
 * trees of filled boxes, feed the stage presses, moves and releases with explicit times, and
 * compare the events that listeners saw. The first tests cover geometry and child order; the later
 * ones share a fixture with a fresh stage and follow a pointer from press to tap, drag or swipe.
 * Several tests let listeners take containers out of the tree in the middle of a call, so
 * ownership matters there: they hold weak or raw pointers on purpose, to leave the tree as sole
 * owner.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/display/Container.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"

using namespace rt;

namespace {
// The fill starts at the shape's own origin, so x and y place its top left corner, and the filled
// area gives it both its bounds and its hit area.
std::shared_ptr<Shape> box(double w, double h, const std::string& name = "") {
    auto s = std::make_shared<Shape>();
    s->fillRect({0, 0, w, h}, 0xff0000);
    s->setName(name);
    return s;
}

// Collects "name:type" lines in the order of delivery, so one comparison checks which events came,
// where and in what sequence. The listeners keep a pointer to the recorder, which must therefore
// stay in place while events are sent.
struct Recorder {
    std::vector<std::string> lines;
    void watch(const std::shared_ptr<DisplayObject>& o, const std::string& type) {
        // The object is captured as a raw pointer: a shared one held by its own listener would be
        // a cycle that keeps it alive forever.
        o->addEventListener(type, [this, o = o.get(), type](Event& e) {
            if (e.currentTarget() == o) lines.push_back(o->name() + ":" + type);
        });
    }
};
}  // namespace

TEST(DisplayTree, BoundsAndSizeFollowScaleRotationAndChildren) {
    auto parent = std::make_shared<Container>();
    auto a = parent->addChild(box(100, 50));
    auto b = parent->addChild(box(20, 20));
    b->setX(150);
    b->setY(-10);
    parent->setX(10);
    parent->setScaleX(2);

    // Measured in the parent's own space, so its x of 10 and scale of 2 play no part. The boxes
    // span x 0 to 170 and y -10 to 50, which gives 170 by 60; width() does apply the scale, hence
    // 340.
    Rect own = parent->getBounds(parent.get());
    EXPECT_DOUBLE_EQ(own.x, 0);
    EXPECT_DOUBLE_EQ(own.y, -10);
    EXPECT_DOUBLE_EQ(own.w, 170);
    EXPECT_DOUBLE_EQ(own.h, 60);
    EXPECT_DOUBLE_EQ(parent->width(), 340);

    // Setting a width solves for the scale: 170 wanted over 170 unscaled is 1.
    parent->setWidth(170);
    EXPECT_DOUBLE_EQ(parent->scaleX(), 1);

    // A quarter turn maps (x, y) to (-y, x), so the 100 by 50 box covers x -50 to 0 and y 0 to
    // 100. The sine and cosine are not exact, hence the tolerance.
    a->setRotation(90);
    Rect rotated = a->getBounds(parent.get());
    EXPECT_NEAR(rotated.x, -50, 1e-9);
    EXPECT_NEAR(rotated.w, 50, 1e-9);
    EXPECT_NEAR(rotated.h, 100, 1e-9);
    EXPECT_DOUBLE_EQ(a->rotation(), 90);
    // Angles are wrapped by full turns: -405 + 360 = -45.
    a->setRotation(-405);
    EXPECT_DOUBLE_EQ(a->rotation(), -45);
}

TEST(DisplayTree, HitTestObjectUsesStageBoundingBoxes) {
    auto root = std::make_shared<Container>();
    auto a = root->addChild(box(50, 50));
    auto holder = std::static_pointer_cast<Container>(root->addChild(std::make_shared<Container>()));
    auto b = holder->addChild(box(10, 10));
    holder->setX(45);
    // The boxes have different parents, so they must be compared in a common space: b covers x 45
    // to 55 there and overlaps a, which ends at 50.
    EXPECT_TRUE(a->hitTestObject(*b));
    holder->setX(50);  // touching edges do not overlap
    EXPECT_FALSE(a->hitTestObject(*b));
}

TEST(DisplayTree, ChildrenOrderIndexAndNames) {
    auto c = std::make_shared<Container>();
    auto a = c->addChild(box(1, 1, "a"));
    auto b = c->addChild(box(1, 1, "b"));
    c->addChildAt(box(1, 1, "z"), 0);
    EXPECT_EQ(c->getChildAt(0)->name(), "z");
    // The order goes from z, a, b to z, b, a: the index is the final position, counted after the
    // child has been taken out.
    c->setChildIndex(a.get(), 2);
    EXPECT_EQ(c->getChildAt(2)->name(), "a");
    EXPECT_EQ(c->getChildByName("b"), b);
    auto other = std::make_shared<Container>();
    other->addChild(b);  // moves it
    EXPECT_EQ(c->getChildIndex(b.get()), -1);
    EXPECT_EQ(b->parent(), other.get());
    c->removeChild(b.get());  // not a child: ignored
    EXPECT_EQ(c->numChildren(), 2);
}

// A new stage and recorder for each test, so no pointer state or listeners carry over. Pointer
// positions are in stage units and the third argument of the pointer calls is a time in
// milliseconds.
class StageInput : public ::testing::Test {
  protected:
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(600, 1000);
    Recorder rec;
};

TEST_F(StageInput, TapIsPressAndReleaseOnTheSameObject) {
    auto a = stage->addChild(box(100, 100, "a"));
    auto b = stage->addChild(box(100, 100, "b"));
    b->setX(200);
    for (auto& o : {a, b}) {
        rec.watch(o, Event::MOUSE_DOWN);
        rec.watch(o, Event::MOUSE_UP);
        rec.watch(o, Event::CLICK);
    }
    stage->pointerDown(50, 50, 0);
    stage->pointerMove(70, 60, 10);  // moved, still on a: still a tap
    stage->pointerUp(70, 60, 20);
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"a:mouseDown", "a:mouseUp", "a:click"}));

    rec.lines.clear();
    stage->pointerDown(50, 50, 100);
    // The release goes to whatever lies under the pointer now, here b. As a took the press and b
    // the release, neither gets a click.
    stage->pointerUp(250, 50, 120);
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"a:mouseDown", "b:mouseUp"}));
}

TEST_F(StageInput, ReleaseAnywhereReachesTheStage) {
    auto a = stage->addChild(box(100, 100, "a"));
    int stageUps = 0;
    // The stage must hear of each release once, even when a listener below stops the bubbling, so
    // code waiting there for the end of a press is not left hanging. The second release has no
    // press before it and still counts.
    stage->addEventListener(Event::MOUSE_UP, [&](Event&) { ++stageUps; });
    a->addEventListener(Event::MOUSE_UP, [](Event& e) { e.stopPropagation(); });
    stage->pointerDown(10, 10, 0);
    stage->pointerUp(10, 10, 5);    // on a, which stops the bubbling
    stage->pointerUp(500, 900, 9);  // on empty stage
    EXPECT_EQ(stageUps, 2);
}

TEST_F(StageInput, MouseChildrenFalseMakesTheContainerTheTarget) {
    auto group = std::make_shared<Container>();
    group->setName("group");
    auto inner = group->addChild(box(100, 100, "inner"));
    stage->addChild(group);
    std::string clicked;
    // Listening on the stage catches the bubbled click, and target() then tells which object the
    // stage chose; currentTarget() would be the stage itself.
    stage->addEventListener(Event::CLICK,
                            [&](Event& e) { clicked = static_cast<DisplayObject*>(e.target())->name(); });
    stage->pointerDown(10, 10, 0);
    stage->pointerUp(10, 10, 1);
    EXPECT_EQ(clicked, "inner");
    // The pointer still lands on the inner box, but the container now stands in for its whole
    // subtree as the target.
    group->setMouseChildren(false);
    stage->pointerDown(10, 10, 2);
    stage->pointerUp(10, 10, 3);
    EXPECT_EQ(clicked, "group");
    inner->setMouseEnabled(false);  // geometry still counts for the container
    stage->pointerDown(10, 10, 4);
    stage->pointerUp(10, 10, 5);
    EXPECT_EQ(clicked, "group");
}

TEST_F(StageInput, MouseDisabledObjectLetsTheOneBeneathBeHit) {
    auto under = stage->addChild(box(100, 100, "under"));
    auto over = stage->addChild(box(100, 100, "over"));
    over->setMouseEnabled(false);
    // Later children lie on top, so "over" would win at this point if it took part in hit testing.
    EXPECT_EQ(stage->hitTarget(50, 50), under);
    // Mouse input is switched back on first, so that only the invisibility can explain the second
    // result.
    over->setMouseEnabled(true);
    over->setVisible(false);
    EXPECT_EQ(stage->hitTarget(50, 50), under);
}

TEST_F(StageInput, DragKeepsTheGrabOffsetAndItsBounds) {
    auto a = stage->addChild(box(50, 50, "a"));
    a->setX(100);
    a->setY(100);
    stage->pointerDown(110, 120, 0);
    // The drag starts after the press because the grab offset is taken from the pointer: (110,
    // 120) less (100, 100) is (10, 20). The pointer at (210, 220) therefore puts the box at (200,
    // 200).
    a->startDrag(false, Rect{0, 0, 300, 300});
    stage->pointerMove(210, 220, 10);
    EXPECT_DOUBLE_EQ(a->x(), 200);
    EXPECT_DOUBLE_EQ(a->y(), 200);
    // Without limits this would give (890, 880). The rectangle limits the object's position and
    // not its far edge, so the 50 wide box may reach 350.
    stage->pointerMove(900, 900, 20);
    EXPECT_DOUBLE_EQ(a->x(), 300);
    EXPECT_DOUBLE_EQ(a->y(), 300);
    // Stopping ends the drag even though the pointer is still down, so the next move must leave
    // the box alone.
    a->stopDrag();
    stage->pointerMove(10, 10, 30);
    EXPECT_DOUBLE_EQ(a->x(), 300);
}

TEST_F(StageInput, SwipeRecognitionFromTouchStrokes) {
    // One stroke from press to release and the direction expected from it. The longer axis
    // decides, so (150, -30) is a plain swipe to the right, and positive y points down.
    struct Case {
        double dx, dy, ms;
        bool touch;
        InputMode mode;
        int offsetX, offsetY;  // 9: no swipe
    };
    const Case cases[] = {
        {-150, 10, 100, true, InputMode::gesture, -1, 0},
        {150, -30, 100, true, InputMode::gesture, 1, 0},
        {20, 160, 120, true, InputMode::gesture, 0, 1},
        {-5, -120, 120, true, InputMode::gesture, 0, -1},
        {150, 0, 100, false, InputMode::gesture, 9, 9},  // mouse strokes are drags, not swipes
        {150, 0, 100, true, InputMode::mouse, 9, 9},
        {20, 0, 100, true, InputMode::gesture, 9, 9},    // too short
        {150, 0, 2000, true, InputMode::gesture, 9, 9},  // too slow
    };
    auto area = stage->addChild(box(600, 1000, "area"));
    for (const Case& c : cases) {
        // Reset for each row, so a 9 afterwards proves that no swipe came, whatever the row before
        // it did.
        int ox = 9, oy = 9;
        auto id = area->addEventListener(Event::SWIPE, [&](Event& e) {
            ox = e.offsetX;
            oy = e.offsetY;
        });
        stage->setInputMode(c.mode);
        // Starting in the middle keeps even the longest stroke inside the area, so leaving the
        // target never decides a row.
        stage->pointerDown(300, 500, 0, c.touch);
        stage->pointerMove(300 + c.dx / 2, 500 + c.dy / 2, c.ms / 2);
        stage->pointerUp(300 + c.dx, 500 + c.dy, c.ms);
        EXPECT_EQ(ox, c.offsetX) << c.dx << "," << c.dy;
        EXPECT_EQ(oy, c.offsetY) << c.dx << "," << c.dy;
        // The listener refers to ox and oy of this pass, which are gone in the next one.
        area->removeEventListener(id);
    }
}

// Listeners that take the pressed object or its ancestors off the stage while the stage is still
// working on the release: nothing the stage looks at afterwards may be gone, and a target taken
// off the stage gets no tap.
TEST_F(StageInput, ReleaseListenersMayRemoveWhatThePointerHit) {
    // The first enum picks which ancestor of the dot is taken out, the second which listener does
    // it: on the dot at release, on the stage at release, or on the dot at press.
    enum class Removes { parent, grandparent, screen };
    enum class On { targetUp, stageUp, targetDown };
    struct Case {
        Removes removes;
        On on;
        bool touch;
    };
    const Case cases[] = {
        {Removes::parent, On::targetUp, false},        {Removes::grandparent, On::targetUp, false},
        {Removes::screen, On::targetUp, false},        {Removes::grandparent, On::stageUp, false},
        {Removes::grandparent, On::targetDown, false}, {Removes::grandparent, On::targetUp, true},
        {Removes::screen, On::stageUp, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        stage->setInputMode(InputMode::gesture);
        // screen > arrow > face > dot; only the dot is held from outside the tree.
        auto screen = std::make_shared<Container>();
        auto arrow = std::make_shared<Container>();
        auto face = std::make_shared<Container>();
        // Wide enough that the touch stroke from x = 50 to 250 starts and ends on the dot.
        std::shared_ptr<DisplayObject> dot = box(300, 100, "dot");
        face->addChild(dot);
        arrow->addChild(face);
        screen->addChild(arrow);
        stage->addChild(screen);
        // Watches the victim without owning it, so expiry shows that nothing kept it after the
        // release.
        std::weak_ptr<Container> victimAlive = c.removes == Removes::parent        ? face
                                               : c.removes == Removes::grandparent ? arrow
                                                                                   : screen;
        // A raw pointer, because a shared one in the listener would keep the victim alive and
        // spoil the check. It is valid when the listener runs, since the tree still owns the
        // victim until that removal.
        Container* victim = c.removes == Removes::parent        ? face.get()
                            : c.removes == Removes::grandparent ? arrow.get()
                                                                : screen.get();
        auto removeVictim = [victim](Event&) { victim->removeFromParent(); };
        // From here on the tree alone owns the three containers, so taking the victim out can
        // destroy it while the stage is still busy with the pointer.
        arrow.reset();
        face.reset();
        screen.reset();

        int clicks = 0, swipes = 0;
        dot->addEventListener(Event::CLICK, [&](Event&) { ++clicks; });
        stage->addEventListener(Event::SWIPE, [&](Event&) { ++swipes; });
        ListenerId stageListener = 0;
        if (c.on == On::targetUp) dot->addEventListener(Event::MOUSE_UP, removeVictim);
        if (c.on == On::targetDown) dot->addEventListener(Event::MOUSE_DOWN, removeVictim);
        if (c.on == On::stageUp) stageListener = stage->addEventListener(Event::MOUSE_UP, removeVictim);

        stage->pointerDown(50, 50, 0, c.touch);
        // A touch row travels 200 units in 100 ms, enough for a swipe; a mouse row releases where
        // it pressed, which would be a click had the dot stayed on the stage.
        stage->pointerUp(c.touch ? 250 : 50, 50, 100);

        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(swipes, c.touch ? 1 : 0);  // the stroke's start left the stage: the stage has it
        EXPECT_TRUE(victimAlive.expired());
        EXPECT_EQ(dot->stage(), nullptr);
        // Removing the parent or grandparent leaves the screen in place; only removing the screen
        // itself empties the stage.
        EXPECT_EQ(stage->numChildren(), c.removes == Removes::screen ? 0 : 1);
        // The stage outlives this pass while its listeners refer to local counters and to a
        // destroyed container, so they must go before the next row. A zero id means no release
        // listener was added.
        stage->removeEventListeners(Event::SWIPE);
        if (stageListener) stage->removeEventListener(stageListener);
        stage->removeChildren();
    }
}

TEST_F(StageInput, AChildThatOutlivesItsContainerHasNoParent) {
    std::shared_ptr<DisplayObject> dot = box(10, 10, "dot");
    {
        auto holder = std::make_shared<Container>();
        holder->addChild(dot);
        stage->addChild(holder);
        // The stage gives up its share here and the local pointer goes at the closing brace, so
        // the container is destroyed while the dot lives on.
        stage->removeChild(holder.get());
    }
    // The child's link to its parent must be cleared by then, or walking up the tree for the stage
    // or for global coordinates would read freed memory. With no parent and no offset, local (1,
    // 2) stays (1, 2).
    EXPECT_EQ(dot->parent(), nullptr);
    EXPECT_EQ(dot->stage(), nullptr);
    EXPECT_DOUBLE_EQ(dot->localToGlobal({1, 2}).y, 2);
}

// A resting finger (a palm on the edge) does not block another finger: each finger's press, drag,
// tap and swipe are its own, and events name their finger.
TEST_F(StageInput, EachFingerHasItsOwnPressTapDragAndSwipe) {
    stage->setInputMode(InputMode::gesture);
    auto palmArea = stage->addChild(box(100, 1000, "edge"));
    auto button = stage->addChild(box(100, 100, "button"));
    button->setX(300);
    auto piece = stage->addChild(box(50, 50, "piece"));
    piece->setX(300);
    piece->setY(400);
    std::vector<std::string> seen;
    for (auto& o : {palmArea, button, piece}) {
        for (const char* type : {Event::MOUSE_DOWN, Event::MOUSE_UP, Event::CLICK, Event::SWIPE}) {
            // Adds the finger's id to each line, as in "button:click#2", so an event credited to
            // the wrong finger fails the comparison.
            o->addEventListener(type, [&seen, o = o.get(), type](Event& e) {
                if (e.currentTarget() == o)
                    seen.push_back(o->name() + ":" + type + "#" + std::to_string(e.touchPointId));
            });
        }
    }
    // Called inside the press, so the drag belongs to the finger being handled and moves of other
    // fingers do not pull the piece.
    piece->addEventListener(Event::MOUSE_DOWN, [p = piece.get()](Event&) { p->startDrag(); });

    stage->pointerDown(50, 500, 0, true, 1);   // the palm rests
    stage->pointerDown(350, 50, 10, true, 2);  // a tap with another finger
    stage->pointerUp(352, 52, 60, 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"edge:mouseDown#1", "button:mouseDown#2", "button:mouseUp#2",
                                              "button:click#2"}));

    seen.clear();
    stage->pointerDown(310, 410, 100, true, 3);  // grabs the piece
    stage->pointerMove(60, 520, 700, 1);         // the palm shifts: the piece stays
    EXPECT_DOUBLE_EQ(piece->x(), 300);
    // The piece was grabbed 10 units in from its corner on both axes, so the finger at (410, 610)
    // puts it at (400, 600).
    stage->pointerMove(410, 610, 800, 3);
    EXPECT_DOUBLE_EQ(piece->x(), 400);
    EXPECT_DOUBLE_EQ(piece->y(), 600);
    piece->stopDrag();
    // The piece has followed its finger, so the release still lands on it and is a tap, despite
    // the distance covered.
    stage->pointerUp(410, 610, 900, 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"piece:mouseDown#3", "piece:mouseUp#3", "piece:click#3"}));

    seen.clear();
    stage->pointerDown(320, 20, 1000, true, 2);  // a quick stroke beside the resting palm
    // The finger ends 200 units lower on empty stage, yet the swipe goes to the button where the
    // stroke began, and the button gets no release.
    stage->pointerUp(320, 220, 1100, 2);
    stage->pointerUp(60, 520, 1200, 1);  // the palm lifts where it came down: its own tap
    EXPECT_EQ(seen, (std::vector<std::string>{"button:mouseDown#2", "button:gestureSwipe#2", "edge:mouseUp#1",
                                              "edge:click#1"}));
}

// Listeners of "added" and "removed" may take the very container that is adding or removing out
// of the tree that alone owned it; the call still finishes on a live container.
TEST_F(StageInput, ListenersMayDropTheContainerThatIsChangingItsChildren) {
    // The three ways of changing children during which a listener drops the panel.
    enum class Call { removeFromParent, removeChildren, moveIn };
    for (Call call : {Call::removeFromParent, Call::removeChildren, Call::moveIn}) {
        SCOPED_TRACE(static_cast<int>(call));
        auto screen = std::static_pointer_cast<Container>(stage->addChild(std::make_shared<Container>()));
        auto panel = std::static_pointer_cast<Container>(screen->addChild(std::make_shared<Container>()));
        auto other = std::static_pointer_cast<Container>(stage->addChild(std::make_shared<Container>()));
        // For moveIn the item starts in another container on the stage, so adding it to the panel
        // first has to take it out of there.
        std::shared_ptr<DisplayObject> item = box(10, 10, "item");
        (call == Call::moveIn ? other : panel)->addChild(item);
        std::weak_ptr<Container> panelAlive = panel;
        Container* panelRaw = panel.get();
        // Whichever way the item goes, the panel is dropped from the screen (once: dropping it
        // removes the item from the stage again).
        bool dropped = false;
        auto drop = [panelRaw, &dropped](Event&) {
            // The flag is set before the removal runs, because removing the panel can fire this
            // same listener again from inside the call.
            if (!std::exchange(dropped, true)) panelRaw->removeFromParent();
        };
        item->addEventListener(Event::REMOVED_FROM_STAGE, drop);
        item->addEventListener(Event::ADDED_TO_STAGE, drop);
        // The screen is now the panel's only owner, so the drop would destroy it in the middle of
        // its own method unless that call holds on to it until it ends.
        panel.reset();

        if (call == Call::removeFromParent) item->removeFromParent();
        if (call == Call::removeChildren) panelRaw->removeChildren();
        if (call == Call::moveIn) panelRaw->addChild(item);

        // Checked after the call has returned: whatever kept the panel alive during it must have
        // been released again.
        EXPECT_TRUE(panelAlive.expired());
        EXPECT_EQ(screen->numChildren(), 0);
        // Holds for moveIn too: even if the item ends up in the panel, the panel is no longer on
        // the stage.
        EXPECT_EQ(item->stage(), nullptr);
        stage->removeChildren();
    }
}
