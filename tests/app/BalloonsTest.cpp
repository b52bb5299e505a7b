/*
 * Flies balloons over a board and checks what they carry (a letter's picture, a word's picture or
 * the name as text) and how they rise and return. Sky prepares the static model from a content
 * file made for one display mode, then hands out balloons already placed on its board. Pictures
 * load with runtime time, so a test advances the runtime after addText() before it counts or
 * measures the boxes.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/activities/popping/Balloons.h"
#include "app/model/Model.h"
#include "app/utils/Device.h"
#include "app/view/icons/ObjectBox.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"
#include "support/AppContext.h"
#include "support/PopContent.h"
#include "support/TestRuntime.h"

namespace {

// One frame at 30 frames a second, about 33.3 ms; the flight test advances by multiples of it so
// that the steps can be counted.
constexpr double frameMs = 1000.0 / 30;

class Sky {
    AppContext context_;  // first, so that it goes after the screen and its runtime

  public:
    // The stage goes into the context before the content is set, and the board is added last, so
    // balloons meet a model that is already filled.
    explicit Sky(const std::string& mode, const std::string& letterPicture = "") {
        context_.useStage(t.runtime());
        pop::Content c;
        c.balloons = mode;
        c.letterPicture = letterPicture;
        context_.setContent(pop::contentFile(c));
        Model::totalGuns = 2;
        board = std::make_shared<rt::Container>();
        t.stage().addChild(board);
    }
    std::shared_ptr<Balloons> balloon(int n, double x, double y) {
        auto b = std::make_shared<Balloons>();
        b->id = n;
        b->setName("balloon_" + std::to_string(n));
        b->setX(x);
        b->setY(y);
        board->addChild(b);
        return b;
    }
    // An xml_node is only a handle into the loaded document, so it must not outlive the content
    // that this Sky has set.
    static pugi::xml_node letter(std::size_t i) { return Model::letterGameList[i]; }
    // Counts the boxes really on the balloon; `picBox` alone would not show a stale one left
    // beside it.
    static int pictureBoxes(const Balloons& b) {
        int n = 0;
        for (const auto& c : b.children()) n += std::dynamic_pointer_cast<ObjectBox>(c) != nullptr;
        return n;
    }

    TestRuntime t;
    std::shared_ptr<rt::Container> board;
};

TEST(Balloons, TheContentFileChoosesTheLettersPictureAWordsPictureOrItsName) {
    struct Case {
        std::string mode;
        double size;  // 0: the name as text
    };
    for (const Case& c :
         {Case{"#Letter.ImageUrl#", 100}, Case{"#Word.ImageUrl#", 80}, Case{"Name", 0}, Case{"", 0}}) {
        Sky sky(c.mode);
        auto b = sky.balloon(0, 10, 300);
        b->stopBalloons();
        const auto letter = Sky::letter(1);
        b->addText(letter);
        sky.t.advance(200);
        if (c.size == 0) {
            EXPECT_EQ(b->txt->text(), Model::text(letter, "Name")) << c.mode;
            EXPECT_FALSE(b->picBox) << c.mode;
            EXPECT_EQ(Sky::pictureBoxes(*b), 0) << c.mode;
            continue;
        }
        EXPECT_EQ(b->txt->text(), "") << c.mode;
        ASSERT_TRUE(b->picBox) << c.mode;
        EXPECT_EQ(Sky::pictureBoxes(*b), 1) << c.mode;
        std::set<std::string> allowed;
        if (c.size == 100) {
            allowed.insert(Model::imgPath + Model::text(letter, "ImageUrl"));
        } else {
            // Which of the letter's words gets drawn is left to chance, so the picture of any of
            // them is accepted.
            for (auto w : Model::children(letter.child("Words"), "Word"))
                allowed.insert(Model::imgPath + Model::text(w, "ImageUrl"));
        }
        EXPECT_EQ(allowed.count(b->picBox->img), 1u) << c.mode << " " << b->picBox->img;
        const auto& box = *b->picBox;
        EXPECT_NEAR(box.width(), c.size, 0.5) << c.mode;
        // The picture is centred in an area of 140 x 200 and then raised by 10: a box 100 wide
        // sits at x = 20, one 80 wide at x = 30.
        EXPECT_NEAR(box.x(), (140 - box.width()) / 2, 0.01) << c.mode;
        EXPECT_NEAR(box.y(), (200 - box.height()) / 2 - 10, 0.01) << c.mode;
    }
}

TEST(Balloons, AWordPictureIsDrawnAgainEachTimeAndOnlyTheLatestShows) {
    Sky sky("#Word.ImageUrl#");
    auto b = sky.balloon(0, 10, 300);
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        b->removeText();
        b->addText(Sky::letter(0));
        seen.insert(b->picBox->img);
    }
    EXPECT_GE(seen.size(), 2u);
    // Twenty loads asked for in one go: the refills replaced each other, one picture arrives.
    sky.t.advance(200);
    EXPECT_EQ(Sky::pictureBoxes(*b), 1);
}

TEST(Balloons, ALetterWithoutItsPictureShowsThePlainBalloon) {
    Sky sky("#Letter.ImageUrl#", "Letters/none.png");
    auto b = sky.balloon(0, 10, 300);
    b->addText(Sky::letter(0));
    sky.t.advance(200);
    EXPECT_TRUE(sky.t.logged("track: Image not found: Assets/Images/Letters/none.png"));
    EXPECT_EQ(Sky::pictureBoxes(*b), 0);
    EXPECT_EQ(b->txt->text(), "");
    // A picture that fails to load must not hold the balloon back; it keeps flying without picture
    // or text.
    EXPECT_TRUE(b->isMoving);
}

TEST(Balloons, RisesFivePixelsAFrameAndComesBackBelowTheLowestBalloon) {
    Sky sky("Name");
    // Stopped at 1500, it stays the lowest balloon, so the return height is known: 1500 + 200 =
    // 1700.
    auto low = sky.balloon(1, 10, 1500);
    low->stopBalloons();
    auto b = sky.balloon(0, 10, -100);
    sky.t.advance(frameMs);
    // The baseline is taken after one frame, so the next three frames must account for exactly 3 x
    // 5 = 15 pixels.
    const double afterOne = b->y();
    sky.t.advance(3 * frameMs);
    EXPECT_DOUBLE_EQ(b->y(), afterOne - 15);
    // A burst leaves it invisible and off its column.
    b->setX(50);
    b->setAlpha(0);
    while (b->y() >= -200 + 5) sky.t.advance(frameMs);
    // The loop ends at the first height under -195, which is -200 in steps of five; this further
    // frame brings the balloon back to the bottom.
    sky.t.advance(frameMs);
    EXPECT_DOUBLE_EQ(b->x(), 10);
    EXPECT_DOUBLE_EQ(b->alpha(), 1);
    EXPECT_GE(b->y(), 1700) << "below the lowest balloon and everything else";
    EXPECT_LE(b->y(), 1700 + 210);

    b->stopBalloons();
    // Setting the flag by hand must not revive a balloon that stopBalloons() has halted.
    b->isMoving = true;
    const double stoppedAt = b->y();
    sky.t.advance(10 * frameMs);
    EXPECT_DOUBLE_EQ(b->y(), stoppedAt) << "stopped for good";
}

}  // namespace
