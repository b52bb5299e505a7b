/*
 * Plays made-up pointer paths to a StrokeJudge and compares its verdicts with the expected ones,
 * then checks how StrokePath reads path data. A try is a press, some moves and a release, in that
 * order, on one judge that keeps the state of the try. The table test goes through trace(), which
 * makes a new judge per row, so rows cannot affect each other. The two tests after it drive a
 * single judge step by step, to see the verdicts that come before the release.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/activities/tracing/StrokeJudge.h"

namespace {

using Verdict = StrokeJudge::Verdict;

// Strokes in a 100 x 100 box, judged with a corridor 20 wide.
constexpr double corridor = 20;
// 100 long and starting at x = 0, so the x of a pointer on it is also the percentage covered.
const StrokePath line({{0, 0}, {100, 0}});
// Three sides of a square, open on the right like a "C".
const StrokePath hook({{100, 0}, {0, 0}, {0, 100}, {100, 100}});
// A closed ring, written clockwise from its top left corner, like an "o".
const StrokePath ring({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
const StrokePath dot({{50, 50}});

// Verdicts are compared as words so that a failing row prints "tooShort" and not a bare number.
const char* name(Verdict v) {
    switch (v) {
        case Verdict::tracing:
            return "tracing";
        case Verdict::accepted:
            return "accepted";
        case Verdict::leftCorridor:
            return "leftCorridor";
        case Verdict::backwards:
            return "backwards";
        case Verdict::tooShort:
            return "tooShort";
        case Verdict::wrongStart:
            return "wrongStart";
    }
    // Reached only by a value outside the enum's cases. Without a default label, compilers can
    // warn when a new verdict has no name here.
    return "?";
}

// A try: pressed at the first point, moved through the others, released at the last.
Verdict trace(const StrokePath& path, const std::vector<rt::Point>& pointer) {
    StrokeJudge judge(path, corridor);
    judge.press(pointer.front());
    // The last point is both moved to and released at, so the verdict may already be settled by
    // the move. The list must hold at least one point, as front() and back() need it.
    for (std::size_t i = 1; i < pointer.size(); ++i) judge.move(pointer[i]);
    return judge.release(pointer.back());
}

TEST(StrokeJudge, JudgesEachKindOfTry) {
    struct Case {
        const char* what;
        // A reference, yet the last row may pass a temporary StrokePath(): brace initialisation of
        // the aggregate keeps it alive as long as the array. A constructor taking the reference
        // would not.
        const StrokePath& path;
        std::vector<rt::Point> pointer;
        Verdict expected;
    };
    // On the line, 92 of 100 is enough and 85 is not. The hook's gap row starts and ends rightly,
    // but (100, 50) is 50 away from both arms. The ring starts where it ends, so the press cannot
    // tell the direction; the wrong way shows only once the pointer goes down the left side
    // instead of along the top.
    const Case cases[] = {
        {"wobbling inside the corridor",
         line,
         {{0, 2}, {20, -8}, {40, 6}, {60, -9}, {80, 5}, {100, 0}},
         Verdict::accepted},
        {"one quick move from start to end", line, {{0, 0}, {100, 0}}, Verdict::accepted},
        {"released at 92 per cent", line, {{0, 0}, {50, 0}, {92, 0}}, Verdict::accepted},
        {"released at 85 per cent", line, {{0, 0}, {50, 0}, {85, 0}}, Verdict::tooShort},
        {"too short", line, {{0, 0}, {30, 0}}, Verdict::tooShort},
        {"a tap on the start", line, {{0, 0}, {0, 0}}, Verdict::tooShort},
        {"leaves the corridor", line, {{0, 0}, {30, 0}, {50, 25}, {100, 0}}, Verdict::leftCorridor},
        {"runs backwards", line, {{0, 0}, {60, 0}, {20, 0}, {100, 0}}, Verdict::backwards},
        {"starts at the end", line, {{100, 0}, {0, 0}}, Verdict::wrongStart},
        {"starts in the middle", line, {{50, 0}, {100, 0}}, Verdict::wrongStart},
        {"follows the hook", hook, {{100, 0}, {0, 0}, {0, 100}, {100, 100}}, Verdict::accepted},
        {"cuts through the hook's gap", hook, {{100, 0}, {100, 50}, {100, 100}}, Verdict::leftCorridor},
        {"goes round the ring", ring, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}, Verdict::accepted},
        {"goes round the ring the wrong way",
         ring,
         {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}},
         Verdict::leftCorridor},
        {"a tap on a dot", dot, {{53, 47}, {53, 47}}, Verdict::accepted},
        {"a dot pressed beside it", dot, {{70, 50}, {70, 50}}, Verdict::wrongStart},
        {"a dot dragged away", dot, {{50, 50}, {50, 80}}, Verdict::leftCorridor},
        {"an empty stroke", StrokePath(), {{0, 0}, {0, 0}}, Verdict::tooShort},
    };
    for (const Case& c : cases) EXPECT_STREQ(name(trace(c.path, c.pointer)), name(c.expected)) << c.what;
}

TEST(StrokeJudge, AcceptsAtTheEndWithoutWaitingForTheReleaseAndThenStays) {
    StrokeJudge judge(line, corridor);
    EXPECT_EQ(judge.press({0, 0}), Verdict::tracing);
    EXPECT_EQ(judge.move({50, 0}), Verdict::tracing);
    // A fraction of the length, not a distance: 50 of 100 gives 0.5.
    EXPECT_NEAR(judge.covered(), 0.5, 0.02);
    EXPECT_EQ(judge.move({95, 0}), Verdict::accepted);
    // A hand that goes on past the end does not undo the stroke.
    EXPECT_EQ(judge.move({100, 60}), Verdict::accepted);
    EXPECT_EQ(judge.release({100, 60}), Verdict::accepted);
}

TEST(StrokeJudge, AFailedTryStaysFailedAndIgnoresInputBeforeItsPress) {
    StrokeJudge judge(line, corridor);
    EXPECT_EQ(judge.move({50, 0}), Verdict::tracing);  // moving without a press is no try
    EXPECT_EQ(judge.release({100, 0}), Verdict::tracing);
    judge.press({0, 0});
    // 40 away from the line, which fails the try; coming back to the line's very end afterwards
    // does not rescue it.
    EXPECT_EQ(judge.move({40, 40}), Verdict::leftCorridor);
    EXPECT_EQ(judge.move({100, 0}), Verdict::leftCorridor);
    EXPECT_EQ(judge.release({100, 0}), Verdict::leftCorridor);
}

TEST(StrokePath, ReadsLinesAndCurvesAndRefusesTheRest) {
    struct Case {
        const char* data;
        std::size_t points;  // 0: refused
        // 0: not compared in the loop.
        double length;
    };
    const Case cases[] = {
        {"M 0 0 L 30 40", 2, 50},
        {"M0,0 L30,40 L30,0", 3, 90},
        {"M 0 0 Q 50 0 50 50", 13, 0},  // a quarter curve, a little longer than its chord
        {"M 5 5", 1, 0},
        {"", 0, 0},
        {"L 0 0", 0, 0},
        {"M 0", 0, 0},
        {"M 0 0 C 1 1 2 2 3 3", 0, 0},
        {"M 0 0 L 0 0", 0, 0},
        {"M 0 0 L nan 1", 0, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        const StrokePath path = StrokePath::parse(c.data, &error);
        EXPECT_EQ(path.points().size(), c.points) << c.data;
        // Refusal shows in two ways that must agree: a path without points and an error text.
        EXPECT_EQ(error.empty(), c.points > 0) << c.data << ": " << error;
        if (c.length > 0) {
            EXPECT_DOUBLE_EQ(path.length(), c.length) << c.data;
        }
    }
    const StrokePath curve = StrokePath::parse("M 0 0 Q 50 0 50 50");
    // The length lies between the chord, about 70.7, and the way over the control point, 50 + 50 =
    // 100.
    EXPECT_GT(curve.length(), std::hypot(50.0, 50.0));
    EXPECT_LT(curve.length(), 100);
    EXPECT_DOUBLE_EQ(curve.end().x, 50);
    EXPECT_DOUBLE_EQ(curve.end().y, 50);
}

}  // namespace
