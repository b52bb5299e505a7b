/*
 * Drives the application object through a headless test runtime and checks what comes out at the
 * platform side, which `events()` holds as lines of text. Input goes in through `key`, virtual
 * time through `advance` and pending work through `settle`; the assertions then compare the
 * recorded events, the order in which listeners ran, or the clock. Each scenario builds its own
 * TestRuntime, so no event, exit request or listener carries over to another.
 */
#include <gtest/gtest.h>

#include "BuildInfo.h"
#include "runtime/app/Application.h"
#include "runtime/core/WorkerPool.h"
#include "runtime/display/Stage.h"
#include "support/TestRuntime.h"

TEST(Application, OpensOnlyWebAddresses) {
    struct Case {
        std::string url;
        bool opens;
    };
    // The scheme matches in either case, but must start at the first character and be followed by
    // `//`. Bytes above 0x7f aren't refused as such: the ellipsis (e2 80 a6) passes although it
    // shares two bytes with the refused separators e2 80 a8 and a9. Two literals are split because
    // a hex escape takes in every hex digit after it: `\x85` followed by `f` would read as one
    // escape.
    const std::vector<Case> cases = {
        {"http://abcplay.example/", true},
        {"https://abcplay.example/feedback?x=1", true},
        {"HTTPS://abcplay.example/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://abcplay.example/file", false},
        {"", false},
        {"abcplay.example", false},
        {"http:", false},
        {"https:/abcplay.example", false},
        {"mailto:someone@abcplay.example", false},
        {" https://abcplay.example/", false},
        {"https://abcplay.example/\nfile:///etc/passwd", false},
        // C1 controls and the line and paragraph separators break a line as surely as C0 ones.
        {"https://abcplay.example/\xc2\x85"
         "file:///etc/passwd",
         false},
        {"https://abcplay.example/\xc2\x9b"
         "31m",
         false},
        {"https://abcplay.example/\xe2\x80\xa8x", false},
        {"https://abcplay.example/\xe2\x80\xa9x", false},
        {"https://abcplay.example/caf\xc3\xa9/\xe2\x80\xa6", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        TestRuntime t;
        t.application().navigateToURL(c.url);
        // A refusal is recorded too, so the count is one either way. The assert has to stop the
        // test here, since `events()[0]` is read next.
        ASSERT_EQ(t.events().size(), 1u);
        // A control character in the address prints escaped: one event, one line.
        EXPECT_EQ(t.events()[0], (c.opens ? "url " : "url refused ") + rt::HeadlessBackend::printable(c.url));
    }
}

TEST(Application, BackKeyExitsUnlessPrevented) {
    {
        TestRuntime t;
        EXPECT_TRUE(t.key("back"));
        EXPECT_TRUE(t.backend().exitRequested());
        EXPECT_EQ(t.events(), std::vector<std::string>{"exit"});
    }
    {
        TestRuntime t;
        std::vector<std::string> seen;
        t.application().addEventListener(rt::Event::KEY_DOWN, [&](rt::Event& e) {
            seen.push_back("app " + e.key);
            // Only the back key is prevented, so `enter` shows that `key` still returns true for a
            // key nobody objected to.
            if (e.key == rt::Event::KEY_BACK) e.preventDefault();
        });
        t.stage().addEventListener(rt::Event::KEY_DOWN,
                                   [&](rt::Event& e) { seen.push_back("stage " + e.key); });
        EXPECT_FALSE(t.key("back"));
        EXPECT_TRUE(t.key("enter"));
        EXPECT_FALSE(t.backend().exitRequested());
        EXPECT_TRUE(t.events().empty());
        // The application hears a key before the stage does.
        EXPECT_EQ(seen, (std::vector<std::string>{"app back", "stage back", "app enter", "stage enter"}));
    }
    {
        TestRuntime t;
        // The stage hears the key last, so the exit has to be decided after its listeners have
        // run.
        t.stage().addEventListener(rt::Event::KEY_DOWN, [](rt::Event& e) { e.preventDefault(); });
        EXPECT_FALSE(t.key("back")) << "a stage listener can keep the app open too";
        EXPECT_FALSE(t.backend().exitRequested());
    }
}

TEST(Application, ActivationReachesTheStageAndServicesReachThePlatform) {
    TestRuntime::Options options;
    options.device = {"Android", "Linux 5.10", 720, 1280, 320};
    TestRuntime t(options);
    std::vector<std::string> seen;
    t.stage().addEventListener(rt::Event::ACTIVATE, [&](rt::Event&) { seen.push_back("activate"); });
    t.stage().addEventListener(rt::Event::DEACTIVATE, [&](rt::Event&) { seen.push_back("deactivate"); });
    t.application().deactivate();
    t.application().activate();
    EXPECT_EQ(seen, (std::vector<std::string>{"deactivate", "activate"}));

    t.application().setIdleMode(rt::IdleMode::keepAwake);
    t.application().setIdleMode(rt::IdleMode::normal);
    // The exit is only recorded here; the runtime goes on answering the queries below.
    t.application().exit();
    EXPECT_EQ(t.events(), (std::vector<std::string>{"idle keepAwake", "idle normal", "exit"}));

    EXPECT_EQ(t.application().versionNumber(), rt::build::versionNumber);
    // The comparison above would also hold if both strings were empty.
    EXPECT_FALSE(t.application().versionNumber().empty());
    auto info = t.application().deviceInfo();
    EXPECT_EQ(info.manufacturer, "Android");
    EXPECT_EQ(info.os, "Linux 5.10");
    EXPECT_EQ(info.screenWidth, 720);
    EXPECT_EQ(info.screenHeight, 1280);
    EXPECT_EQ(info.dpi, 320);
}

TEST(Application, VirtualClockMovesOnlyWhenAdvancedAndRunsTimersInOrder) {
    TestRuntime t;
    std::vector<std::string> fired;
    auto owner = std::make_shared<int>(0);
    // The longer timer is set first, so the firing order can only come from the due times.
    t.runtime().timers().setTimeout(owner, 1000,
                                    [&] { fired.push_back("1000 at " + std::to_string(t.now())); });
    t.runtime().timers().setTimeout(owner, 100, [&] { fired.push_back("100"); });
    t.settle();
    EXPECT_EQ(t.now(), 0);
    EXPECT_TRUE(fired.empty());
    t.advance(999);
    EXPECT_EQ(fired, std::vector<std::string>{"100"});
    // 999 + 1 reaches exactly 1000: a timer fires at its due time, not after it.
    t.advance(1);
    ASSERT_EQ(fired.size(), 2u);
    // Compares the start only, so decimals that `std::to_string` may add to the time don't matter.
    EXPECT_EQ(fired[1].rfind("1000 at 1000", 0), 0u);

    // Work posted from a worker finishes before virtual time moves on.
    bool delivered = false;
    t.runtime().workers().submit([&](const rt::Poster& poster) { poster.post([&] { delivered = true; }); });
    t.settle();
    EXPECT_TRUE(delivered);
    EXPECT_EQ(t.now(), 1000);
}

// An audio or worker thread may still hold the runtime's poster when the runtime goes: what it
// posts then is dropped instead of reaching a dead queue.
TEST(Application, APosterOutlivesItsRuntimeAndDropsLateWork) {
    rt::Poster late;
    bool ran = false;
    {
        TestRuntime t;
        late = t.runtime().poster();
        // Shows that the poster works while its runtime lives; otherwise the silence below would
        // prove nothing.
        late.post([&] { ran = true; });
        t.settle();
        EXPECT_TRUE(ran);
        ran = false;
    }
    late.post([&] { ran = true; });
    EXPECT_FALSE(ran);
    TestRuntime next;
    next.settle();
    EXPECT_FALSE(ran) << "nor does it reach the next runtime";
}
