#pragma once

#include <istream>
#include <memory>
#include <string>

namespace rt {

class HeadlessBackend;
class Runtime;
class DisplayObject;

// Reads driver commands, one a line ("#" starts a comment), and plays them on the headless
// backend: waits on the virtual clock, pointer and key input, activation, screenshots, the display
// tree and frame statistics. Output goes through the backend's time-stamped lines.
class ScriptRunner {
  public:
    ScriptRunner(HeadlessBackend& backend, Runtime& runtime);

    // Runs until the script ends, `quit`, the app exits or a script error. Returns the process exit
    // code: 0, or 1 after a script error ("T error MESSAGE").
    int run(std::istream& script);

    enum class Outcome { next, stop, error };
    struct Line;

  private:
    Outcome runLine(const std::string& line);
    // The commands, one each (press, move and release share one, as do activate and deactivate).
    Outcome wait(const Line& line);
    Outcome tap(const Line& line);
    Outcome pointer(const Line& line);
    Outcome finger(const Line& line);
    Outcome drag(const Line& line);
    Outcome swipe(const Line& line);
    Outcome key(const Line& line);
    Outcome type(const Line& line);
    Outcome focus(const Line& line);
    Outcome screenshot(const Line& line);
    Outcome tree(const Line& line);
    Outcome stats(const Line& line);
    Outcome quit(const Line& line);
    double now() const;
    Outcome fail(const std::string& message);
    std::shared_ptr<DisplayObject> findVisible(const std::string& path) const;
    void tree(const DisplayObject& root);
    void stats();
    void stroke(double x1, double y1, double x2, double y2, double ms, bool touch);

    HeadlessBackend& backend_;
    Runtime& runtime_;
    int lineNumber_ = 0;
};

}  // namespace rt
