#include "runtime/backend/headless/ScriptRunner.h"

#include <cxxabi.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
    const char* mangled = typeid(object).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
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
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
            return line.substr(0, i);
        }
    }
    return line;
}

// Depth-first in drawing order, so the last match is the top-most one.
void findLastVisible(const std::shared_ptr<DisplayObject>& object, const std::string& name,
                     std::shared_ptr<DisplayObject>& found, bool includeSelf) {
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

int ScriptRunner::run(std::istream& script) {
    backend_.step();
    for (std::string line; std::getline(script, line);) {
        ++lineNumber_;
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

std::shared_ptr<DisplayObject> ScriptRunner::findVisible(const std::string& path) const {
    std::shared_ptr<DisplayObject> scope = runtime_.stagePtr();
    std::size_t start = 0;
    for (;;) {
        auto slash = path.find('/', start);
        std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (name.empty()) return nullptr;
        std::shared_ptr<DisplayObject> found;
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
    int steps = std::max(1, static_cast<int>(std::ceil(duration / Runtime::frameMs - 1e-9)));
    for (int i = 1; i <= steps && !backend_.exitRequested(); ++i) {
        backend_.advance(duration / steps);
        double f = static_cast<double>(i) / steps;
        stage.pointerMove(x1 + (x2 - x1) * f, y1 + (y2 - y1) * f, backend_.virtualClock().nowMs());
        backend_.step();
    }
    if (backend_.exitRequested()) return;
    stage.pointerUp(x2, y2, backend_.virtualClock().nowMs());
    backend_.step();
}

ScriptRunner::Outcome ScriptRunner::runLine(const std::string& rawLine) {
    backend_.step();
    std::string line = withoutComment(rawLine);
    auto words = split(line);
    if (words.empty()) return Outcome::next;
    const std::string& command = words[0];
    std::vector<double> args;
    auto numbers = [&](std::size_t count) -> bool {
        if (words.size() != count + 1) return false;
        args.clear();
        for (std::size_t i = 1; i <= count; ++i) {
            double v;
            if (!parseNumber(words[i], v)) return false;
            args.push_back(v);
        }
        return true;
    };
    Stage& stage = runtime_.stage();
    auto now = [&] { return backend_.virtualClock().nowMs(); };

    if (command == "wait") {
        if (!numbers(1) || args[0] < 0) return fail("usage: wait MS");
        backend_.advance(args[0]);
    } else if (command == "tap") {
        double x, y;
        if (numbers(2)) {
            x = args[0], y = args[1];
        } else if (words.size() == 2) {
            auto target = findVisible(words[1]);
            if (!target) return fail("no visible object named " + quoted(words[1]));
            Rect b = target->getBounds(&stage);
            x = b.x + b.w / 2, y = b.y + b.h / 2;
        } else {
            return fail("usage: tap X Y | tap NAME[/NAME...]");
        }
        stage.pointerDown(x, y, now(), false);
        backend_.step();
        backend_.advance(tapMs);
        if (!backend_.exitRequested()) {
            stage.pointerUp(x, y, now());
            backend_.step();
        }
    } else if (command == "press" || command == "move" || command == "release") {
        if (!numbers(2)) return fail("usage: " + command + " X Y");
        if (command == "press") stage.pointerDown(args[0], args[1], now(), false);
        if (command == "move") stage.pointerMove(args[0], args[1], now());
        if (command == "release") stage.pointerUp(args[0], args[1], now());
        backend_.step();
    } else if (command == "finger") {
        double id = 0, x = 0, y = 0;
        const bool ok = words.size() == 5 && parseNumber(words[1], id) && id >= 1 && id <= maxFinger &&
                        id == std::floor(id) && parseNumber(words[3], x) && parseNumber(words[4], y);
        const std::string action = words.size() > 2 ? words[2] : "";
        if (!ok || (action != "down" && action != "move" && action != "up"))
            return fail("usage: finger N down|move|up X Y");
        int pointer = static_cast<int>(id);
        if (action == "down") stage.pointerDown(x, y, now(), true, pointer);
        if (action == "move") stage.pointerMove(x, y, now(), pointer);
        if (action == "up") stage.pointerUp(x, y, now(), pointer);
        backend_.step();
    } else if (command == "drag") {
        if (!numbers(5) || args[4] < 0) return fail("usage: drag X1 Y1 X2 Y2 MS");
        stroke(args[0], args[1], args[2], args[3], args[4], false);
    } else if (command == "swipe") {
        if (words.size() != 2) return fail("usage: swipe left|right|up|down");
        double dx = 0, dy = 0;
        const std::string& dir = words[1];
        if (dir == "left") {
            dx = -swipeDistance;
        } else if (dir == "right") {
            dx = swipeDistance;
        } else if (dir == "up") {
            dy = -swipeDistance;
        } else if (dir == "down") {
            dy = swipeDistance;
        } else {
            return fail("unknown swipe direction " + quoted(dir));
        }
        double cx = stage.stageWidth() / 2, cy = stage.stageHeight() / 2;
        stroke(cx, cy, cx + dx, cy + dy, swipeMs, true);
    } else if (command == "key") {
        if (words.size() != 2) return fail("usage: key back|enter|NAME");
        runtime_.application().keyDown(words[1]);
        backend_.step();
    } else if (command == "type") {
        auto at = line.find("type") + 4;
        std::string text = at < line.size() ? line.substr(at + 1) : std::string();
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
        // One character at a time, as a keyboard delivers them.
        for (std::size_t i = 0; i < text.size();) {
            std::size_t len = 1;
            auto c = static_cast<unsigned char>(text[i]);
            if (c >= 0xf0) {
                len = 4;
            } else if (c >= 0xe0) {
                len = 3;
            } else if (c >= 0xc0) {
                len = 2;
            }
            stage.textInput(text.substr(i, len));
            i += len;
        }
        backend_.step();
    } else if (command == "deactivate" || command == "activate") {
        if (words.size() != 1) return fail("usage: " + command);
        if (command == "activate") {
            runtime_.application().activate();
        } else {
            runtime_.application().deactivate();
        }
        backend_.step();
    } else if (command == "screenshot") {
        if (words.size() != 2) return fail("usage: screenshot FILE.png");
        std::string error;
        if (!backend_.screenshot(words[1], 1.0, error))
            return fail("cannot write " + words[1] + ": " + error);
        backend_.emit("screenshot " + words[1] + " " + number(stage.stageWidth()) + "x" +
                      number(stage.stageHeight()));
    } else if (command == "tree") {
        if (words.size() > 2) return fail("usage: tree [NAME[/NAME...]]");
        if (words.size() == 2) {
            auto root = findVisible(words[1]);
            if (!root) return fail("no visible object named " + quoted(words[1]));
            tree(*root);
        } else {
            tree(stage);
        }
    } else if (command == "stats") {
        if (words.size() != 1) return fail("usage: stats");
        stats();
    } else if (command == "quit") {
        return Outcome::stop;
    } else {
        return fail("unknown command " + quoted(command));
    }
    return Outcome::next;
}

void ScriptRunner::tree(const DisplayObject& root) {
    Stage& stage = runtime_.stage();
    auto visit = [&](auto& self, const DisplayObject& object, int depth) -> void {
        Rect b = object.getBounds(&stage);
        std::string line = "tree " + std::string(static_cast<std::size_t>(depth) * 2, ' ');
        line += (object.name().empty() ? "-" : object.name()) + " " + className(object) + " " + number(b.x) +
                "," + number(b.y) + "," + number(b.w) + "," + number(b.h) +
                " alpha=" + number(object.alpha()) + " visible=" + (object.visible() ? "1" : "0");
        if (auto* clip = dynamic_cast<const Clip*>(&object)) {
            line +=
                " frame=" + std::to_string(clip->currentFrame()) + "/" + std::to_string(clip->totalFrames());
        }
        if (auto* field = dynamic_cast<const TextField*>(&object)) line += " text=" + quoted(field->text());
        backend_.emit(line);
        if (auto* c = dynamic_cast<const Container*>(&object)) {
            for (const auto& child : c->children()) self(self, *child, depth + 1);
        }
    };
    visit(visit, root, 0);
}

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
