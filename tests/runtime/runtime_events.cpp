/*
 * Checks event dispatch on display objects: the order in which listeners run, the two ways of
 * stopping an event, changes to the listener list in mid-dispatch, and object lifetime. Listeners
 * append tags to a log or set a flag, and each test compares that record with the expected one
 * once the dispatch has returned. The first two tests share a tree of root, middle and leaf; the
 * others build their own objects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Container.h"
#include "runtime/display/Shape.h"

using namespace rt;

namespace {
// The listeners hold `log` by reference, so it must outlive the tree. The caller keeps the
// returned root, as bubbling beyond `mid` needs it alive. Root's tag ends in "t" only if the event
// carries a target, which shows that the target is still set after bubbling.
std::shared_ptr<Container> makeTree(std::vector<std::string>& log, std::shared_ptr<Container>& mid,
                                    std::shared_ptr<Shape>& leaf) {
    auto root = std::make_shared<Container>();
    mid = std::make_shared<Container>();
    leaf = std::make_shared<Shape>();
    root->addChild(mid);
    mid->addChild(leaf);
    root->addEventListener(
        "ping", [&log](Event& e) { log.push_back("root:" + std::string(e.target() ? "t" : "-")); });
    mid->addEventListener("ping", [&log](Event&) { log.push_back("mid"); });
    leaf->addEventListener("ping", [&log](Event&) { log.push_back("leaf1"); });
    leaf->addEventListener("ping", [&log](Event&) { log.push_back("leaf2"); });
    return root;
}
}  // namespace

TEST(EventDispatch, BubblingRunsTargetListenersInOrderThenParents) {
    std::vector<std::string> log;
    std::shared_ptr<Container> mid;
    std::shared_ptr<Shape> leaf;
    auto root = makeTree(log, mid, leaf);

    Event bubbling("ping", true);
    leaf->dispatchEvent(bubbling);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf1", "leaf2", "mid", "root:t"}));

    log.clear();
    Event plain("ping", false);
    leaf->dispatchEvent(plain);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf1", "leaf2"}));
}

TEST(EventDispatch, StopPropagationFinishesTheCurrentObjectOnly) {
    std::vector<std::string> log;
    std::shared_ptr<Container> mid;
    std::shared_ptr<Shape> leaf;
    auto root = makeTree(log, mid, leaf);
    // Registered between the listeners that log "mid" and "mid2". Seeing "mid2" but no root tag
    // shows that the object's remaining listeners run and only the parents are cut off.
    mid->addEventListener("ping", [](Event& e) { e.stopPropagation(); });
    mid->addEventListener("ping", [&log](Event&) { log.push_back("mid2"); });

    Event e("ping", true);
    leaf->dispatchEvent(e);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf1", "leaf2", "mid", "mid2"}));

    log.clear();
    Event immediate("ping", true);
    // The two logging listeners were registered earlier and have run by now; "never" comes later
    // on the same object and must be skipped, along with mid and root.
    leaf->addEventListener("ping", [](Event& ev) { ev.stopImmediatePropagation(); });
    leaf->addEventListener("ping", [&log](Event&) { log.push_back("never"); });
    leaf->dispatchEvent(immediate);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf1", "leaf2"}));
}

TEST(EventDispatch, ListenersAddedOrRemovedDuringDispatch) {
    auto d = std::make_shared<Shape>();
    std::vector<std::string> log;
    // Captured by reference because the id is known only after the second listener is registered,
    // which happens after the lambda is written but before it runs.
    ListenerId second = 0;
    d->addEventListener("x", [&](Event&) {
        log.push_back("first");
        d->removeEventListener(second);
        d->addEventListener("x", [&](Event&) { log.push_back("added"); });
    });
    second = d->addEventListener("x", [&](Event&) { log.push_back("second"); });
    d->dispatchEvent("x");
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    d->dispatchEvent("x");
    EXPECT_EQ(log.front(), "first");
    EXPECT_EQ(log.back(), "added");
}

TEST(EventDispatch, TargetRemovedAndDroppedDuringDispatchStaysAliveUntilDone) {
    auto root = std::make_shared<Container>();
    auto child = std::make_shared<Shape>();
    root->addChild(child);
    std::weak_ptr<Shape> weak = child;
    bool parentSaw = false;
    child->addEventListener("bye", [&](Event&) { root->removeChild(weak.lock().get()); });
    root->addEventListener("bye", [&](Event&) { parentSaw = true; });
    // The parent now holds the only lasting reference, so removeChild gives it up while the
    // child's listener is running. The temporary from lock() lives to the end of the dispatch
    // statement, which is why expiry can be checked right after it.
    child.reset();
    Event e("bye", true);
    weak.lock()->dispatchEvent(e);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(parentSaw);  // the bubbling path is fixed when the dispatch starts
}

TEST(EventDispatch, GuardedCallbackDoesNothingOnceOwnerIsGone) {
    int calls = 0;
    std::function<void()> cb;
    {
        auto owner = std::make_shared<Shape>();
        cb = owner->guard([&calls] { ++calls; });
        cb();
    }
    cb();
    EXPECT_EQ(calls, 1);
}
