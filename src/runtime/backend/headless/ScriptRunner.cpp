/*
 * Drives the app from a text script, one command per line, by feeding pointer, key and text events
 * to the stage or application and moving the virtual clock. run() reads the lines, and runLine()
 * strips the comment, splits the words and looks the first one up in a table of handlers. Handlers
 * that send input let the backend step afterwards, so its effects are settled before the next
 * line. A handler's outcome tells run() to go on, stop quietly or fail, and an exit requested by
 * the app also ends the script.
 */
#include "runtime/backend/headless/ScriptRunner.h"

#include <cxxabi.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <typeinfo>
#include <vector>

#include "runtime/app/Application.h"
#include "runtime/app/Runtime.h"
#include "runtime/backend/headless/HeadlessBackend.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"

namespace rt {

namespace {

constexpr double tapMs = 50;
constexpr double swipeDistance = 150;
constexpr double swipeMs = 100;
constexpr double maxFinger = 20;

// Values within 1e-9 of a whole number print without decimals, which hides rounding noise from
// layout sums. Others get at most two: 12.5 becomes "12.50" and then "12.5", and -0.001 ends as
// "0" rather than "-0".
std::string number(double v) {
    if (std::abs(v - std::round(v)) < 1e-9) return std::to_string(static_cast<long long>(std::llround(v)));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string className(const DisplayObject& object) {
    // typeid on a reference to a polymorphic object gives its actual class, so a Clip passed as a
    // DisplayObject prints as "Clip".
    const char* mangled = typeid(object).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // The demangler allocates its result with malloc, so it must be released with free, after the
    // copy into `name`. On failure the pointer is null, which free accepts, and the raw name is
    // used.
    std::free(demangled);
    auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

// The whole word must be a number: "12px" fails because parsing stops at the "p". Words such as
// "inf" and "nan", and values too large for a double, fail the finite check. `out` may be
// overwritten even when the result is false.
bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Stops a line at a "#" that begins it or follows a blank.
std::string withoutComment(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        // "wait 50 # pause" is cut before the "#", while "tap menu#2" stays whole. The cast is
        // needed because isspace is undefined for negative char values.
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
            return line.substr(0, i);
        }
    }
    return line;
}

// Depth-first in drawing order, so the last match is the top-most one.
void findLastVisible(const std::shared_ptr<DisplayObject>& object, const std::string& name,
                     std::shared_ptr<DisplayObject>& found, bool includeSelf) {
    // A hidden object ends the search here, so visible children inside it are not found either.
    if (!object->visible()) return;
    if (includeSelf && object->name() == name) found = object;
    if (auto c = std::dynamic_pointer_cast<Container>(object)) {
        for (const auto& child : c->children()) findLastVisible(child, name, found, true);
    }
}

std::string ms(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

}  // namespace

ScriptRunner::ScriptRunner(HeadlessBackend& backend, Runtime& runtime)
    : backend_(backend), runtime_(runtime) {}

// Returns 1 when a line fails, and 0 at the end of the script, on quit or once the app has asked
// to exit. The first step settles startup work before any line is read.
int ScriptRunner::run(std::istream& script) {
    backend_.step();
    for (std::string line; std::getline(script, line);) {
        // Counted before the line runs, blank and comment lines included, so error messages give
        // the line's position in the script starting from 1.
        ++lineNumber_;
        // getline removes only the "\n", so a script with Windows line endings would otherwise
        // keep a "\r" on each line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Outcome outcome = runLine(line);
        if (outcome == Outcome::error) return 1;
        if (outcome == Outcome::stop || backend_.exitRequested()) return 0;
    }
    backend_.step();
    return 0;
}

ScriptRunner::Outcome ScriptRunner::fail(const std::string& message) {
    backend_.emit("error line " + std::to_string(lineNumber_) + ": " + message);
    return Outcome::error;
}

// Resolves one name at a time, each searched at any depth below the previous match. It commits to
// the top-most match: for "menu/play", if the top-most "menu" holds no "play", the result is null
// even when a lower "menu" has one. Empty parts, as in "/play", "menu//play" or "menu/", also give
// null.
std::shared_ptr<DisplayObject> ScriptRunner::findVisible(const std::string& path) const {
    std::shared_ptr<DisplayObject> scope = runtime_.stagePtr();
    std::size_t start = 0;
    for (;;) {
        auto slash = path.find('/', start);
        std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (name.empty()) return nullptr;
        std::shared_ptr<DisplayObject> found;
        // The scope itself is not compared, so "menu/menu" needs a second object of that name
        // inside the first.
        findLastVisible(scope, name, found, false);
        if (!found) return nullptr;
        if (slash == std::string::npos) return found;
        scope = found;
        start = slash + 1;
    }
}

void ScriptRunner::stroke(double x1, double y1, double x2, double y2, double duration, bool touch) {
    Stage& stage = runtime_.stage();
    stage.pointerDown(x1, y1, backend_.virtualClock().nowMs(), touch);
    backend_.step();
    // Rounds up so that no step exceeds a frame. The small subtraction keeps a division that lands
    // just above a whole number from adding a step, and a duration of zero still makes one move.
    int steps = std::max(1, static_cast<int>(std::ceil(duration / Runtime::frameMs - 1e-9)));
    for (int i = 1; i <= steps && !backend_.exitRequested(); ++i) {
        backend_.advance(duration / steps);
        // With four steps the fractions are 0.25, 0.5, 0.75 and 1, so the last move reaches the
        // end point before the release.
        double f = static_cast<double>(i) / steps;
        stage.pointerMove(x1 + (x2 - x1) * f, y1 + (y2 - y1) * f, backend_.virtualClock().nowMs());
        backend_.step();
    }
    // After an exit request the pointer is left down; no release is sent.
    if (backend_.exitRequested()) return;
    stage.pointerUp(x2, y2, backend_.virtualClock().nowMs());
    backend_.step();
}

// A script line without its comment, split into words.
struct ScriptRunner::Line {
    // Kept beside the words because splitting loses the spacing, which the type command needs.
    std::string text;
    std::vector<std::string> words;

    // The arguments as exactly `count` numbers, or nothing.
    std::optional<std::vector<double>> numbers(std::size_t count) const {
        // words[0] is the command, so two numbers require exactly three words; extra words are
        // refused rather than ignored.
        if (words.size() != count + 1) return std::nullopt;
        std::vector<double> out;
        for (std::size_t i = 1; i <= count; ++i) {
            double v;
            if (!parseNumber(words[i], v)) return std::nullopt;
            out.push_back(v);
        }
        return out;
    }
};

namespace {

// Several names may share one handler, which then reads words[0] to tell them apart.
struct Command {
    const char* name;
    ScriptRunner::Outcome (ScriptRunner::*run)(const ScriptRunner::Line&);
};

}  // namespace

ScriptRunner::Outcome ScriptRunner::runLine(const std::string& rawLine) {
    // Each command checks its own arguments and prints its own usage.
    static const Command commands[] = {
        {"wait", &ScriptRunner::wait},
        {"tap", &ScriptRunner::tap},
        {"press", &ScriptRunner::pointer},
        {"move", &ScriptRunner::pointer},
        {"release", &ScriptRunner::pointer},
        {"finger", &ScriptRunner::finger},
        {"drag", &ScriptRunner::drag},
        {"swipe", &ScriptRunner::swipe},
        {"key", &ScriptRunner::key},
        {"type", &ScriptRunner::type},
        {"deactivate", &ScriptRunner::focus},
        {"activate", &ScriptRunner::focus},
        {"screenshot", &ScriptRunner::screenshot},
        {"tree", &ScriptRunner::tree},
        {"stats", &ScriptRunner::stats},
        {"quit", &ScriptRunner::quit},
    };
    // Runs for blank and comment lines too, so pending work is settled and a changed frame drawn
    // before a command looks at the stage.
    backend_.step();
    Line line{withoutComment(rawLine), {}};
    line.words = split(line.text);
    if (line.words.empty()) return Outcome::next;
    for (const Command& command : commands) {
        if (line.words[0] == command.name) return (this->*command.run)(line);
    }
    return fail("unknown command " + quoted(line.words[0]));
}

double ScriptRunner::now() const {
    return backend_.virtualClock().nowMs();
}

ScriptRunner::Outcome ScriptRunner::wait(const Line& line) {
    auto args = line.numbers(1);
    // Zero is accepted and settles work without moving the clock.
    if (!args || (*args)[0] < 0) return fail("usage: wait MS");
    backend_.advance((*args)[0]);
    return Outcome::next;
}

ScriptRunner::Outcome ScriptRunner::tap(const Line& line) {
    Stage& stage = runtime_.stage();
    double x, y;
    // Two numbers are taken as a point, and a single word is always a name, so "tap 5" looks for
    // an object called "5".
    if (auto args = line.numbers(2)) {
        x = (*args)[0], y = (*args)[1];
    } else if (line.words.size() == 2) {
        auto target = findVisible(line.words[1]);
        if (!target) return fail("no visible object named " + quoted(line.words[1]));
        // Bounds are asked for in stage coordinates, the same space pointer events use. The tap
        // lands in the middle: x 100 and width 40 give 120.
        Rect b = target->getBounds(&stage);
        x = b.x + b.w / 2, y = b.y + b.h / 2;
    } else {
        return fail("usage: tap X Y | tap NAME[/NAME...]");
    }
    stage.pointerDown(x, y, now(), false);
    // The press is handled before the clock moves, so whatever it starts counts from the moment of
    // the press.
    backend_.step();
    backend_.advance(tapMs);
    if (!backend_.exitRequested()) {
        stage.pointerUp(x, y, now());
        backend_.step();
    }
    return Outcome::next;
}

// Sends a single event and keeps no record of the pointer, so a script can spread a gesture over
// several lines with waits between them.
ScriptRunner::Outcome ScriptRunner::pointer(const Line& line) {
    const std::string& command = line.words[0];
    auto args = line.numbers(2);
    if (!args) return fail("usage: " + command + " X Y");
    Stage& stage = runtime_.stage();
    const double x = (*args)[0], y = (*args)[1];
    if (command == "press") stage.pointerDown(x, y, now(), false);
    if (command == "move") stage.pointerMove(x, y, now());
    if (command == "release") stage.pointerUp(x, y, now());
    backend_.step();
    return Outcome::next;
}

ScriptRunner::Outcome ScriptRunner::finger(const Line& line) {
    const auto& words = line.words;
    double id = 0, x = 0, y = 0;
    // The id must be whole and from 1 to 20, so 2.5 and 0 are refused. The word count is tested
    // first, which keeps the later indexes in range.
    const bool ok = words.size() == 5 && parseNumber(words[1], id) && id >= 1 && id <= maxFinger &&
                    id == std::floor(id) && parseNumber(words[3], x) && parseNumber(words[4], y);
    const std::string action = words.size() > 2 ? words[2] : "";
    if (!ok || (action != "down" && action != "move" && action != "up"))
        return fail("usage: finger N down|move|up X Y");
    Stage& stage = runtime_.stage();
    // The id goes along with the event, so scripts can interleave several fingers by using
    // different numbers.
    int pointer = static_cast<int>(id);
    if (action == "down") stage.pointerDown(x, y, now(), true, pointer);
    if (action == "move") stage.pointerMove(x, y, now(), pointer);
    if (action == "up") stage.pointerUp(x, y, now(), pointer);
    backend_.step();
    return Outcome::next;
}

ScriptRunner::Outcome ScriptRunner::drag(const Line& line) {
    auto args = line.numbers(5);
    if (!args || (*args)[4] < 0) return fail("usage: drag X1 Y1 X2 Y2 MS");
    const auto& a = *args;
    stroke(a[0], a[1], a[2], a[3], a[4], false);
    return Outcome::next;
}

ScriptRunner::Outcome ScriptRunner::swipe(const Line& line) {
    if (line.words.size() != 2) return fail("usage: swipe left|right|up|down");
    static const struct {
        const char* name;
        double dx, dy;
    } directions[] = {{"left", -swipeDistance, 0},
                      {"right", swipeDistance, 0},
                      {"up", 0, -swipeDistance},
                      {"down", 0, swipeDistance}};
    const std::string& dir = line.words[1];
    for (const auto& d : directions) {
        if (dir != d.name) continue;
        Stage& stage = runtime_.stage();
        // Swipes start at the centre. On a 1080 by 1920 stage, "up" goes from 540,960 to 540,810,
        // because y grows downwards.
        double cx = stage.stageWidth() / 2, cy = stage.stageHeight() / 2;
        stroke(cx, cy, cx + d.dx, cy + d.dy, swipeMs, true);
        return Outcome::next;
    }
    return fail("unknown swipe direction " + quoted(dir));
}

ScriptRunner::Outcome ScriptRunner::key(const Line& line) {
    if (line.words.size() != 2) return fail("usage: key back|enter|NAME");
    runtime_.application().keyDown(line.words[1]);
    backend_.step();
    return Outcome::next;
}

ScriptRunner::Outcome ScriptRunner::type(const Line& line) {
    // The command is the first word, so the first "type" in the line is the command itself, even
    // when the text contains that word again.
    auto at = line.text.find("type") + 4;
    // Exactly one separator is skipped, so "type  hi" with two spaces types a leading space.
    // Trailing blanks are dropped, and a bare "type" sends no text.
    std::string text = at < line.text.size() ? line.text.substr(at + 1) : std::string();
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    // One character at a time, as a keyboard delivers them.
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = 1;
        // The first byte of a UTF-8 sequence tells its length: 0xc3 starts two bytes and 0xe2
        // three. Splitting by bytes would hand the stage broken characters. A sequence cut off at
        // the end of the line is sent as the bytes that remain, since substr clips.
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0xf0) {
            len = 4;
        } else if (c >= 0xe0) {
            len = 3;
        } else if (c >= 0xc0) {
            len = 2;
        }
        runtime_.stage().textInput(text.substr(i, len));
        i += len;
    }
    backend_.step();
    return Outcome::next;
}

ScriptRunner::Outcome ScriptRunner::focus(const Line& line) {
    const std::string& command = line.words[0];
    if (line.words.size() != 1) return fail("usage: " + command);
    if (command == "activate") {
        runtime_.application().activate();
    } else {
        runtime_.application().deactivate();
    }
    backend_.step();
    return Outcome::next;
}

ScriptRunner::Outcome ScriptRunner::screenshot(const Line& line) {
    if (line.words.size() != 2) return fail("usage: screenshot FILE.png");
    const std::string& file = line.words[1];
    std::string error;
    // The scale is fixed at 1, so the stage size printed below is also the picture's size in
    // pixels.
    if (!backend_.screenshot(file, 1.0, error)) return fail("cannot write " + file + ": " + error);
    Stage& stage = runtime_.stage();
    backend_.emit("screenshot " + file + " " + number(stage.stageWidth()) + "x" +
                  number(stage.stageHeight()));
    return Outcome::next;
}

ScriptRunner::Outcome ScriptRunner::tree(const Line& line) {
    if (line.words.size() > 2) return fail("usage: tree [NAME[/NAME...]]");
    if (line.words.size() == 2) {
        auto root = findVisible(line.words[1]);
        if (!root) return fail("no visible object named " + quoted(line.words[1]));
        // Calls the overload taking a display object, which does the printing; `root` holds the
        // object while it runs.
        tree(*root);
    } else {
        tree(runtime_.stage());
    }
    return Outcome::next;
}

ScriptRunner::Outcome ScriptRunner::stats(const Line& line) {
    if (line.words.size() != 1) return fail("usage: stats");
    stats();
    return Outcome::next;
}

ScriptRunner::Outcome ScriptRunner::quit(const Line&) {
    return Outcome::stop;
}

void ScriptRunner::tree(const DisplayObject& root) {
    Stage& stage = runtime_.stage();
    // A lambda cannot name itself, so it receives itself as `self` to recurse. Parents print
    // before their children, with two more spaces per level. Hidden objects are listed too, marked
    // visible=0, unlike in name lookups.
    auto visit = [&](auto& self, const DisplayObject& object, int depth) -> void {
        Rect b = object.getBounds(&stage);
        std::string line = "tree " + std::string(static_cast<std::size_t>(depth) * 2, ' ');
        // A clip one level down could print as "tree   logo Clip 10,20,30,40 alpha=1 visible=1
        // frame=1/5". Unnamed objects show "-", so the name column is never empty.
        line += (object.name().empty() ? "-" : object.name()) + " " + className(object) + " " + number(b.x) +
                "," + number(b.y) + "," + number(b.w) + "," + number(b.h) +
                " alpha=" + number(object.alpha()) + " visible=" + (object.visible() ? "1" : "0");
        if (auto* clip = dynamic_cast<const Clip*>(&object)) {
            line +=
                " frame=" + std::to_string(clip->currentFrame()) + "/" + std::to_string(clip->totalFrames());
        }
        // Quoting escapes line breaks and quotation marks, so the end of the text can be told from
        // the rest of the line.
        if (auto* field = dynamic_cast<const TextField*>(&object)) line += " text=" + quoted(field->text());
        backend_.emit(line);
        if (auto* c = dynamic_cast<const Container*>(&object)) {
            for (const auto& child : c->children()) self(self, *child, depth + 1);
        }
    };
    visit(visit, root, 0);
}

// The timings are real time, not virtual, so these figures differ between runs of the same script.
// Peak memory covers the whole process since it started, and Linux reports it in kilobytes.
void ScriptRunner::stats() {
    const auto& s = backend_.stats();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    backend_.emit("stats frames=" + std::to_string(s.framesDrawn) + " update_median_ms=" +
                  ms(s.updateMs.percentile(0.5)) + " update_p99_ms=" + ms(s.updateMs.percentile(0.99)) +
                  " render_median_ms=" + ms(s.renderMs.percentile(0.5)) + " render_p99_ms=" +
                  ms(s.renderMs.percentile(0.99)) + " peak_memory_kb=" + std::to_string(usage.ru_maxrss));
}

}  // namespace rt
