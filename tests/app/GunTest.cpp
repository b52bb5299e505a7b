/*
 * Fires a gun at balloons on a small stage and checks what the shot does, frame by frame. Range
 * builds the scene; a test moves balloons into the bullet's path with across, starts the shot with
 * fire and advances the runtime's clock until the gun reaches its hit frame. A hit on the gun's
 * own balloon gives sound and blast at once and the HIT event 400 ms later. Range's HIT listener
 * then names the next letter, which the balloon takes over.
 */
#include <gtest/gtest.h>

#include "app/activities/popping/Balloons.h"
#include "app/activities/popping/Blast.h"
#include "app/activities/popping/Gun.h"
#include "app/activities/popping/GunBody.h"
#include "app/model/Model.h"
#include "app/utils/Device.h"
#include "app/view/icons/ObjectBox.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"
#include "support/AppContext.h"
#include "support/PopContent.h"
#include "support/TestRuntime.h"

namespace {

// One gun at the right edge and two balloons in the column at the left, on a board of their own:
// balloon_0 is the gun's own, balloon_1 another gun's.
class Range {
    AppContext context_;  // first, so that it goes after the screen and its runtime

  public:
    Range() {
        context_.useStage(t.runtime());
        context_.setContent(pop::contentFile({}));
        Model::totalGuns = 2;
        board = std::make_shared<rt::Container>();
        t.stage().addChild(board);
        gun = std::make_shared<Gun>();
        gun->id = 0;
        gun->setName("gun_0");
        gun->setX(550);
        gun->setY(gunY);
        gun->addText("Aa");
        board->addChild(gun);
        // The listener sets nextPopObj while HIT is being dispatched, and the balloon is refilled
        // from it afterwards. The burst test relies on this order when it expects the third
        // letter's name on the balloon.
        gun->addEventListener(Gun::HIT, [this](rt::Event&) {
            ++hits;
            Model::nextPopObj = Model::letterGameList[2];
        });
        for (int n = 0; n < 2; ++n) {
            auto b = std::make_shared<Balloons>();
            b->id = n;
            b->setName("balloon_" + std::to_string(n));
            b->setX(10);
            b->setY(2000);  // far below: out of the bullet's way
            // The frame is the balloon's colour, so balloon_0 has frame 3, which its blast must
            // show too.
            b->gotoAndStop(n + 3);
            b->addText(Model::letterGameList[static_cast<std::size_t>(n)]);
            b->stopBalloons();  // held in place for the test
            board->addChild(b);
            balloons.push_back(b);
        }
    }
    // Puts a balloon across the bullet's path.
    void across(int n, double alpha = 1) {
        balloons[static_cast<std::size_t>(n)]->setY(gunY - 100);
        balloons[static_cast<std::size_t>(n)]->setAlpha(alpha);
    }
    // Clears the log before the shot, so that played() reports just the sounds of this shot. Frame
    // 1 is the gun at rest; playing from frame 2 starts the shot.
    void fire() {
        t.clearLines();
        gun->gotoAndPlay(2);
    }
    std::vector<std::string> played() const { return t.soundsStarted(); }
    // Looks among the gun's own children, since that is where a blast is added; gives null before
    // a hit and after the blast has gone.
    std::shared_ptr<Blast> blast() const {
        for (const auto& c : gun->children())
            if (auto b = std::dynamic_pointer_cast<Blast>(c)) return b;
        return nullptr;
    }

    static constexpr double gunY = 500;
    TestRuntime t;
    std::shared_ptr<rt::Container> board;
    std::shared_ptr<Gun> gun;
    std::vector<std::shared_ptr<Balloons>> balloons;
    int hits = 0;
};

// The length of one frame at 30 frames per second, about 33.3 ms, so that each advance moves the
// gun by a single frame.
constexpr double frameMs = 1000.0 / 30;

TEST(Gun, TheHitTestBurstsItsOwnBalloonMissesAnyOtherAndIgnoresFadedOnes) {
    struct Case {
        const char* what;
        bool own, other;
        double ownAlpha;
        std::vector<std::string> sounds;
        bool burst, missed;
    };
    // A balloon counts only at full alpha: at 0.9 the gun's own balloon is passed over like an
    // empty path, without a sound or a miss.
    const std::vector<Case> cases = {
        {"its own balloon", true, false, 1, {"Effects/Pop.mp3"}, true, false},
        {"another gun's balloon", false, true, 1, {"Effects/Miss.mp3"}, false, true},
        {"nothing in the way", false, false, 1, {}, false, false},
        {"its own balloon fading", true, false, 0.5, {}, false, false},
        {"its own balloon just short of visible", true, false, 0.9, {}, false, false},
        {"its own invisible balloon", true, false, 0, {}, false, false},
        // Both handled, in the balloons' order, on the gun's one sequencer.
        {"its own and another together", true, true, 1, {"Effects/Pop.mp3", "Effects/Miss.mp3"}, true, true},
    };
    for (const Case& c : cases) {
        Range r;
        if (c.own) r.across(0, c.ownAlpha);
        if (c.other) r.across(1);
        r.fire();
        while (r.gun->currentFrame() < Gun::hitFrame - 1) r.t.advance(frameMs);
        // The loop above stops one frame before the hit frame, so a sound heard here would mean
        // that the test for a hit came too early.
        EXPECT_TRUE(r.played().empty()) << c.what << ": nothing before frame 11";
        r.t.advance(frameMs);
        EXPECT_EQ(r.played(), c.sounds) << c.what;
        EXPECT_EQ(static_cast<bool>(r.blast()), c.burst) << c.what;
        // A miss sends the gun on to the frames from missFrame up, which a hit on its own balloon
        // alone does not do.
        EXPECT_EQ(r.gun->currentFrame() >= Gun::missFrame, c.missed)
            << c.what << " frame " << r.gun->currentFrame();
        // stopBalloons holds a balloon without clearing isMoving, so the flag is still true here
        // unless a burst has turned it off.
        EXPECT_EQ(r.balloons[0]->isMoving, !c.burst) << c.what;
        // One second covers the rest of the shot as well as the 400 ms between a burst and its HIT
        // event.
        r.t.advance(1000);
        EXPECT_EQ(r.gun->currentFrame(), 1) << c.what << ": back at rest";
        EXPECT_EQ(r.hits, c.burst ? 1 : 0) << c.what;
    }
}

TEST(Gun, ABurstFadesTheBalloonShowsTheBlastThenHitRefillsTheBalloon) {
    Range r;
    r.across(0);
    auto& balloon = *r.balloons[0];
    // The start position is kept because the burst animation moves the balloon; the offsets
    // further down are measured from here.
    const double x0 = balloon.x(), y0 = balloon.y();
    r.fire();
    while (r.gun->currentFrame() < Gun::hitFrame) r.t.advance(frameMs);
    auto blast = r.blast();
    ASSERT_TRUE(blast);
    // At the bullet, in the balloon's colour, carrying the balloon's text.
    EXPECT_DOUBLE_EQ(blast->x(), Gun::columnX - 30);
    EXPECT_DOUBLE_EQ(blast->y(), -70);
    EXPECT_EQ(blast->currentFrame(), 3);
    EXPECT_EQ(blast->txt->text(), balloon.txt->text());
    EXPECT_NEAR(blast->alpha(), 0.9, 0.05);

    // The balloon's animation has ended by 300 ms, but HIT is still to come, so there is a moment
    // when the balloon is gone and not yet refilled.
    r.t.advance(300);
    EXPECT_DOUBLE_EQ(balloon.x(), x0 + 40);
    EXPECT_DOUBLE_EQ(balloon.y(), y0 + 50);
    EXPECT_DOUBLE_EQ(balloon.scaleX(), 0.3);
    EXPECT_DOUBLE_EQ(balloon.alpha(), 0);
    EXPECT_EQ(r.hits, 0);

    r.t.advance(100);  // 400 ms after the hit
    EXPECT_EQ(r.hits, 1);
    EXPECT_DOUBLE_EQ(balloon.scaleX(), 1);
    EXPECT_TRUE(balloon.isMoving);
    EXPECT_DOUBLE_EQ(balloon.alpha(), 0) << "invisible until it comes round again";
    EXPECT_EQ(balloon.txt->text(), Model::text(Model::letterGameList[2], "Name"));

    // 400 + 2500 = 2900 ms since the hit, just under the 3 s; the next 200 ms carry the clock past
    // them.
    r.t.advance(2500);
    EXPECT_TRUE(r.blast()) << "the blast stays for 3 s";
    r.t.advance(200);
    EXPECT_FALSE(r.blast());
}

TEST(Gun, AGunRemovedWhileABurstIsPendingStillReportsItAndLeavesTheBalloon) {
    Range r;
    r.across(0);
    r.fire();
    while (r.gun->currentFrame() < Gun::hitFrame) r.t.advance(frameMs);
    ASSERT_TRUE(r.blast());
    // Range still holds a pointer to the gun, so it leaves the stage without being destroyed. The
    // pending burst then dispatches HIT but must not put a new letter on the balloon.
    r.board->removeChild(r.gun.get());
    const std::string before = r.balloons[0]->txt->text();
    r.t.advance(400);
    EXPECT_EQ(r.hits, 1);
    EXPECT_EQ(r.balloons[0]->txt->text(), before);
}

TEST(Gun, LetterTextIsCentredOnTheBadgeSmallTextSitsHigher) {
    Range r;
    for (bool small : {false, true}) {
        r.gun->removeText();
        // The first pass removes the "Aa" from Range's constructor, the second the box of the pass
        // before. Without this step the count of children below would not show whether boxes pile
        // up.
        EXPECT_FALSE(r.gun->txtBox);
        r.gun->addText("Mm", small);
        auto& box = *r.gun->txtBox;
        EXPECT_EQ(box.txt->size(), small ? 20 : 32);
        // The badge's centre is the gun's origin, so the box's left edge plus half its width must
        // come to 0; small text is centred 10 higher.
        EXPECT_NEAR(box.x() + box.width() / 2, 0, 0.01);
        EXPECT_NEAR(box.y() + box.height() / 2, small ? -10 : 0, 0.01);
        EXPECT_EQ(r.gun->numChildren(), 5) << "one letter box at a time";
    }
    r.gun->removeText();
    // Removing a second time, with no box left, has to be harmless.
    r.gun->removeText();
}

}  // namespace
