/*
 * Taps a VolumeToggleButton through the stage and checks that each click flips its state and frame
 * before CLICKED goes out, while setSelected() changes both silently.
 */
#include <gtest/gtest.h>

#include "app/library/VolumeToggleButton.h"
#include "runtime/display/Stage.h"
#include "support/TestRuntime.h"

namespace {

TEST(ToggleButton, AClickFlipsItThenDispatchesCLICKEDFromTheButton) {
    TestRuntime runtime;
    auto parent = std::make_shared<rt::Container>();
    auto button = std::make_shared<VolumeToggleButton>();
    parent->addChild(button);
    runtime.stage().addChild(parent);
    std::vector<std::pair<int, bool>> heard;  // frame and selected when CLICKED arrived
    // Listening on the parent also proves that CLICKED bubbles, with the button still its target.
    parent->addEventListener(ToggleButton::CLICKED, [&](rt::Event& e) {
        EXPECT_EQ(e.target(), button.get());
        heard.emplace_back(button->currentFrame(), button->selected());
    });
    EXPECT_EQ(button->currentFrame(), 1);
    EXPECT_FALSE(button->selected());

    runtime.tap(35, 35);
    runtime.tap(35, 35);
    // Each pair is read inside the listener, so {2, true} shows that the flip was complete when
    // the event arrived.
    EXPECT_EQ(heard, (std::vector<std::pair<int, bool>>{{2, true}, {1, false}}));

    button->enabled = false;
    runtime.tap(35, 35);
    EXPECT_EQ(heard.size(), 2u) << "a disabled button neither flips nor dispatches";
    EXPECT_EQ(button->currentFrame(), 1);

    // Works although the button is still disabled: enabled stops taps, not code.
    button->setSelected(true);
    EXPECT_EQ(button->currentFrame(), 2);
    EXPECT_FALSE(button->isPlaying());
    button->setSelected(false);
    EXPECT_EQ(button->currentFrame(), 1);
    EXPECT_EQ(heard.size(), 2u) << "setting the state dispatches nothing";
}

}  // namespace
