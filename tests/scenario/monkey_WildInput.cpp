#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/ScreenKinds.h"
#include "support/DriverSession.h"

// A child's hands on the app: many short seeded sessions, each from its own start screen, on the
// desktop (mouse drags) and on a phone (touch strokes, swipes, several fingers at once). Most input
// lands where children put it, on what the screen shows: taps on named objects, drags from one to
// another, presses that slide off before they lift; the rest goes anywhere. Whatever happens, the
// driver ends cleanly (no sanitizer report, no script error), and a failing session prints the
// script that replays it.

namespace {

constexpr double stageW = 600, stageH = 1000;
// Input events per session (each press, move, release, key, typed character and focus change the
// app receives); the table below holds enough sessions for over 30,000 per run of the suite.
constexpr int eventsPerSession = 330;
constexpr int sessionsPerEntry = 2;
constexpr int entriesPerStart = 4;
constexpr double frameMs = 1000.0 / 30;

// The input events a driver command delivers.
int inputEvents(const std::string& command) {
    std::istringstream in(command);
    std::string verb;
    in >> verb;
    if (verb == "tap") return 2;
    if (verb == "press" || verb == "move" || verb == "release" || verb == "finger" || verb == "key" ||
        verb == "activate" || verb == "deactivate")
        return 1;
    if (verb == "swipe") return 2 + 3;  // 100 ms in frame steps
    if (verb == "drag") {
        double x1, y1, x2, y2, ms;
        in >> x1 >> y1 >> x2 >> y2 >> ms;
        return 2 + std::max(1, static_cast<int>(std::ceil(ms / frameMs - 1e-9)));
    }
    if (verb == "type") {
        std::string text;
        in >> text;
        return static_cast<int>(text.size());
    }
    return 0;
}

struct Box {
    std::string name;
    double x, y, w, h;
};

// Named objects visible with all their ancestors and at least partly on the stage, from `tree`.
std::vector<Box> visibleNamed(const std::vector<std::string>& lines) {
    std::vector<Box> out;
    std::vector<bool> shown;  // per depth
    for (const auto& line : lines) {
        auto at = line.find(" tree ");
        if (at == std::string::npos) continue;
        std::size_t p = at + 6, indent = 0;
        while (p < line.size() && line[p] == ' ') ++p, ++indent;
        std::istringstream rest(line.substr(p));
        std::string name, cls, bounds, alpha, visible;
        rest >> name >> cls >> bounds >> alpha >> visible;
        std::size_t depth = indent / 2;
        shown.resize(depth + 1);
        shown[depth] = visible == "visible=1" && (depth == 0 || shown[depth - 1]);
        if (!shown[depth] || depth == 0 || name == "-") continue;
        Box b{name, 0, 0, 0, 0};
        if (std::sscanf(bounds.c_str(), "%lf,%lf,%lf,%lf", &b.x, &b.y, &b.w, &b.h) != 4) continue;
        if (b.w < 2 || b.h < 2 || b.x + b.w < 0 || b.y + b.h < 0 || b.x > stageW || b.y > stageH) continue;
        out.push_back(b);
    }
    return out;
}

// How a session reaches its start screen.
struct StartScreen {
    std::string name;
    std::function<std::vector<std::string>(std::mt19937&)> steps;
};

std::vector<std::string> toMenu(std::mt19937&) {
    return {"wait 9000"};
}  // past the launch music

// The menu, the letter grid and its slides, and every other screen the menu offers.
const std::vector<StartScreen>& startScreens() {
    static const std::vector<StartScreen> screens = [] {
        std::vector<StartScreen> s;
        s.push_back({"menu", toMenu});
        const int lettersMenuId = relearnKind(screenKinds())->menuId;
        s.push_back(
            {"grid", [lettersMenuId](std::mt19937& rng) {
                 auto steps = toMenu(rng);
                 steps.insert(steps.end(), {"tap menu_" + std::to_string(lettersMenuId), "wait 1500"});
                 return steps;
             }});
        s.push_back({"slides", [lettersMenuId](std::mt19937& rng) {
                         auto steps = toMenu(rng);
                         int letter = std::uniform_int_distribution<int>(0, 25)(rng);
                         steps.insert(steps.end(), {"tap menu_" + std::to_string(lettersMenuId), "wait 1500",
                                                    "tap grid_" + std::to_string(letter), "wait 8000"});
                         return steps;
                     }});
        for (const ScreenKind& kind : screenKinds()) {
            if (kind.menuId == lettersMenuId || !kind.onMenu) continue;
            s.push_back({kind.name, [id = kind.menuId](std::mt19937& rng) {
                             auto steps = toMenu(rng);
                             steps.insert(steps.end(), {"tap menu_" + std::to_string(id), "wait 3000"});
                             return steps;
                         }});
        }
        return s;
    }();
    return screens;
}

struct Entry {
    std::string platform;  // "Linux": mouse drags; "Android": touch strokes and swipes
    std::size_t start;     // into startScreens()
    std::vector<unsigned> seeds;
};

// A few entries per platform and start screen, each with its own seeds, so ctest runs them side by
// side and no entry runs long.
std::vector<Entry> entries() {
    std::vector<Entry> out;
    unsigned seed = 101;
    for (const char* platform : {"Linux", "Android"}) {
        for (std::size_t start = 0; start < startScreens().size(); ++start) {
            for (int part = 0; part < entriesPerStart; ++part) {
                Entry e{platform, start, {}};
                for (int k = 0; k < sessionsPerEntry; ++k) e.seeds.push_back(seed++);
                out.push_back(e);
            }
        }
    }
    return out;
}

// `make soak` asks for more rounds: each round runs every seed of an entry again with new seeds.
int rounds() {
    const char* r = std::getenv("ABCPLAY_WILD_ROUNDS");
    int n = r ? std::atoi(r) : 1;
    return n > 0 ? n : 1;
}

class Hands {
  public:
    Hands(DriverSession& session, std::mt19937& rng, bool phone) : s_(session), rng_(rng), phone_(phone) {}

    int events() const { return events_; }

    // One gesture, then a pause. Returns false once the driver has ended.
    bool act() {
        int r = pick(100);
        if (!phone_ && r >= 81 && r < 88) r = 40 + pick(12);  // the desktop drags where a phone swipes
        // Gestures on what the screen shows look at the tree first; so does every eighth gesture,
        // which also keeps the driver's output drained.
        bool named = r < 60 || (r >= 88 && r < 90);
        if (named || ++sinceQuery_ >= 8) {
            sinceQuery_ = 0;
            boxes_ = visibleNamed(s_.query("tree"));
            if (s_.ended()) return false;
        }
        const auto& boxes = boxes_;
        bool onMenu = false;
        for (const auto& b : boxes) onMenu = onMenu || b.name.rfind("menu_", 0) == 0;
        if (boxes.empty() && r < 60) r = 60 + pick(28);
        if (r < 32) {
            auto [x, y] = inside(any(boxes));
            send("tap " + n(x) + " " + n(y));
        } else if (r < 40) {
            send("tap " + any(boxes).name);
        } else if (r < 52) {
            auto [x1, y1] = inside(any(boxes));
            auto [x2, y2] = inside(any(boxes));
            stroke(x1, y1, x2, y2);
        } else if (r < 58) {  // a press that slides off its object before it lifts
            const Box& b = any(boxes);
            auto [x1, y1] = inside(b);
            double x2 = pick(2) ? b.x - 5 - pick(80) : b.x + b.w + 5 + pick(80);
            stroke(x1, y1, x2, y1 + pick(60) - 30);
        } else if (r < 60) {  // two fingers: one rests on an object while another taps one
            auto [x1, y1] = inside(any(boxes));
            auto [x2, y2] = inside(any(boxes));
            send("finger 1 down " + n(x1) + " " + n(y1));
            send("finger 2 down " + n(x2) + " " + n(y2));
            send("wait " + std::to_string(30 + pick(80)));
            send("finger 2 up " + n(x2) + " " + n(y2));
            send("wait " + std::to_string(pick(300)));
            send("finger 1 up " + n(x1 + pick(20)) + " " + n(y1 + pick(20)));
        } else if (r < 70) {
            send("tap " + std::to_string(pick(600)) + " " + std::to_string(pick(1000)));
        } else if (r < 77) {
            stroke(pick(600), pick(1000), pick(600), pick(1000));
        } else if (r < 88) {
            static const char* dirs[] = {"left", "right", "up", "down"};
            send(std::string("swipe ") + dirs[pick(4)]);
        } else if (r < 90) {
            send(pick(3) == 0 && !onMenu ? "key back" : "key enter");  // back on the menu leaves the app
        } else if (r < 93) {
            send("type " + std::to_string(pick(1000)));
        } else if (r < 96) {
            send("deactivate");
            send("wait " + std::to_string(100 + pick(1000)));
            send("activate");
        } else if (r < 98) {
            send("wait " + std::to_string(500 + pick(2500)));  // watching
        } else {
            send("tap " + std::to_string(pick(600)) + " " + std::to_string(pick(1000)));
        }
        // Mostly the next touch follows at once; now and then the child watches for a while.
        int pause = pick(100);
        send("wait " + std::to_string(pause < 75   ? pick(60)
                                      : pause < 97 ? 60 + pick(240)
                                                   : 300 + pick(1200)));
        return !s_.ended();
    }

  private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    static std::string n(double v) { return std::to_string(static_cast<long long>(std::lround(v))); }
    void send(const std::string& command) {
        if (s_.send(command)) events_ += inputEvents(command);
    }

    const Box& any(const std::vector<Box>& boxes) {
        return boxes[static_cast<std::size_t>(pick(static_cast<int>(boxes.size())))];
    }
    std::pair<double, double> inside(const Box& b) {
        std::uniform_real_distribution<double> f(0.2, 0.8);
        return {std::clamp(b.x + b.w * f(rng_), 0.0, stageW - 1),
                std::clamp(b.y + b.h * f(rng_), 0.0, stageH - 1)};
    }
    // The desktop drags the mouse; a phone moves a finger in frame steps.
    void stroke(double x1, double y1, double x2, double y2) {
        int ms = 60 + pick(340);
        if (!phone_) {
            send("drag " + n(x1) + " " + n(y1) + " " + n(x2) + " " + n(y2) + " " + std::to_string(ms));
            return;
        }
        int steps = std::max(1, ms / 33);
        send("finger 1 down " + n(x1) + " " + n(y1));
        for (int i = 1; i <= steps; ++i) {
            send("wait 33");
            double f = static_cast<double>(i) / steps;
            send("finger 1 move " + n(x1 + (x2 - x1) * f) + " " + n(y1 + (y2 - y1) * f));
        }
        send("finger 1 up " + n(x2) + " " + n(y2));
    }

    DriverSession& s_;
    std::mt19937& rng_;
    bool phone_;
    int events_ = 0;
    int sinceQuery_ = 0;
    std::vector<Box> boxes_;
};

bool isScriptError(const std::string& line) {
    auto space = line.find(' ');
    return space != std::string::npos && line.compare(space + 1, 6, "error ") == 0;
}

// One driver run of `budget` input events; it ends early when the app exits (a back key or an exit
// button). Returns a report with the replay script on failure, or an empty string.
std::string runDriver(const std::string& platform, const StartScreen& start, unsigned seed, int budget,
                      int& events) {
    const std::vector<std::string> options{"--platform", platform, "--seed", std::to_string(seed)};
    DriverSession session(options);
    std::mt19937 rng(seed);
    for (const auto& step : start.steps(rng)) session.send(step);
    Hands hands(session, rng, platform != "Linux");
    while (hands.events() < budget && hands.act()) {
    }
    events += hands.events();
    int code = session.finish();
    std::string errors = session.errors(), scriptError;
    for (const auto& l : session.lines())
        if (scriptError.empty() && isScriptError(l)) scriptError = l;
    bool sanitizer =
        errors.find("Sanitizer") != std::string::npos || errors.find("runtime error") != std::string::npos;
    if (code == 0 && !sanitizer && scriptError.empty()) return "";
    std::string opts;
    for (const auto& o : options) opts += " " + o;
    return "wild input failed: " + platform + " from " + start.name + ", seed " + std::to_string(seed) +
           ", exit " + std::to_string(code) + (scriptError.empty() ? "" : ", " + scriptError) + "\n" +
           errors.substr(0, 8000) + "\n# replay: abcplay-driver" + opts + " SCRIPT, with this SCRIPT:\n" +
           session.script();
}

void PrintTo(const Entry& e, std::ostream* os) {
    *os << e.platform << " from " << startScreens()[e.start].name << ", seeds";
    for (unsigned s : e.seeds) *os << " " << s;
}

class WildInput : public ::testing::TestWithParam<Entry> {};

}  // namespace

TEST_P(WildInput, AChildsHandsNeverBreakTheApp) {
    const Entry& e = GetParam();
    const StartScreen& start = startScreens()[e.start];
    int events = 0;
    for (int round = 0; round < rounds(); ++round) {
        for (unsigned seed : e.seeds) {
            // A session that the app ends early goes on in a fresh run, until it has its events.
            int sessionEvents = 0;
            for (unsigned part = 0; sessionEvents < eventsPerSession && part < 20; ++part) {
                unsigned s = seed + static_cast<unsigned>(round) * 100000u + part * 1000u;
                std::string failure =
                    runDriver(e.platform, start, s, eventsPerSession - sessionEvents, sessionEvents);
                ASSERT_TRUE(failure.empty()) << failure;
            }
            EXPECT_GE(sessionEvents, eventsPerSession)
                << "the app kept ending the session early, seed " << seed;
            events += sessionEvents;
        }
    }
    std::printf("wild input: %s from %s, %d events\n", e.platform.c_str(), start.name.c_str(), events);
}

INSTANTIATE_TEST_SUITE_P(Sessions, WildInput, ::testing::ValuesIn(entries()),
                         [](const ::testing::TestParamInfo<Entry>& info) {
                             std::string name =
                                 info.param.platform + "_" + startScreens()[info.param.start].name;
                             for (unsigned s : info.param.seeds) name += "_" + std::to_string(s);
                             return name;
                         });
