/*
 * Follows a drawing from its SVG source to its layout, by two routes. Text given to loadSvg is
 * parsed later, so listeners are added first and t.settle() lets the work finish, ending in a
 * LAYOUT or an IO_ERROR event. Artwork from fromLibrary is laid out on return and shares its
 * parsed document.
 */
#include <gtest/gtest.h>

#include "runtime/display/Drawing.h"
#include "runtime/render/SvgDocument.h"
#include "support/TestRuntime.h"

namespace {

TestRuntime::Options fixtures() {
    TestRuntime::Options o;
    o.appDir = std::string(ABCPLAY_FIXTURES) + "/render";
    return o;
}

TEST(Drawing, LaysOutOnceParsed) {
    TestRuntime t(fixtures());
    auto d = std::make_shared<rt::Drawing>();
    std::vector<std::string> events;
    // The size is read inside the listener, so the test also shows that it is already known when
    // the event is sent.
    d->addEventListener(rt::Event::LAYOUT, [&](rt::Event&) {
        events.push_back("layout " + std::to_string(int(d->width())) + "x" +
                         std::to_string(int(d->height())));
    });
    d->loadSvg(
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 20"><rect width="30" height="20"/></svg>)");
    EXPECT_FALSE(d->laidOut()) << "parsing happens later, not inside the call";
    EXPECT_EQ(d->width(), 0);
    t.settle();
    EXPECT_EQ(events, std::vector<std::string>{"layout 30x20"});
    EXPECT_TRUE(d->laidOut());
    d->setWidth(60);
    // The natural width is 30, so 60 is twice that.
    EXPECT_DOUBLE_EQ(d->scaleX(), 2);
}

TEST(Drawing, BrokenTextReportsIoErrorAndStaysEmpty) {
    TestRuntime t(fixtures());
    auto d = std::make_shared<rt::Drawing>();
    std::vector<std::string> errors;
    int layouts = 0;
    d->addEventListener(rt::Event::IO_ERROR, [&](rt::Event& e) { errors.push_back(e.data); });
    d->addEventListener(rt::Event::LAYOUT, [&](rt::Event&) { ++layouts; });
    d->loadSvg("<svg><g>");
    t.settle();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_FALSE(errors[0].empty());
    EXPECT_EQ(layouts, 0);
    EXPECT_FALSE(d->laidOut());
}

TEST(Drawing, DroppedBeforeParsedNothingHappens) {
    TestRuntime t(fixtures());
    auto d = std::make_shared<rt::Drawing>();
    int layouts = 0;
    d->addEventListener(rt::Event::LAYOUT, [&](rt::Event&) { ++layouts; });
    d->loadSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="5" height="5"/>)");
    // The listener captures only the counter, so this drops the test's one reference while the
    // parsing is still due.
    d.reset();
    t.settle();
    EXPECT_EQ(layouts, 0);
}

TEST(Drawing, LibraryArtworkIsParsedOncePerFile) {
    TestRuntime t(fixtures());
    auto a = rt::Drawing::fromLibrary("Assets/Library/Square.svg");
    auto b = rt::Drawing::fromLibrary("Assets/Library/Square.svg");
    // No settle comes before this: a library drawing has its size as soon as the call returns.
    ASSERT_TRUE(a->laidOut());
    EXPECT_DOUBLE_EQ(a->width(), 40);
    EXPECT_DOUBLE_EQ(a->height(), 20);
    // The same pointer, not just equal content: the second call reuses the first one's document.
    EXPECT_EQ(a->document(), b->document());
    EXPECT_NE(a, b) << "each call gives its own display object";

    auto missing = rt::Drawing::fromLibrary("Assets/Library/Nothing.svg");
    auto again = rt::Drawing::fromLibrary("Assets/Library/Nothing.svg");
    EXPECT_FALSE(missing->laidOut());
    EXPECT_EQ(missing->width(), 0);
    // Each log line naming the file adds one; two failed requests for it must leave a single line.
    int lines = 0;
    for (const auto& line : t.logLines())
        lines += line.find("Assets/Library/Nothing.svg") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

}  // namespace
