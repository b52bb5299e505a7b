/*
 * Joins a headless backend and a runtime for one test and turns the backend's output into lines
 * that can be searched. The constructor settles the folders, builds the backend with a sink that
 * fills lines_, then builds the runtime on it; the destructor undoes this in reverse. Pointer and
 * key input is wrapped in settle() calls, and the queries at the end filter lines_ with the time
 * cut off.
 */
#include "support/TestRuntime.h"

#include <filesystem>
#include <random>

#include "BuildInfo.h"

namespace {

// create_directory returns true only for a folder it has just made, so a name already taken leads
// to another number and two runtimes never share a folder by chance.
std::string freshTempFolder(const std::string& prefix) {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto dir = base / (prefix + std::to_string(rd()));
        std::error_code ec;
        if (std::filesystem::create_directory(dir, ec)) return dir.string();
    }
}

const rt::AppDescription* defaultApp = nullptr;

// One face of the repository's fonts, which serves every name.
const rt::AppDescription& plainApp() {
    static const rt::AppDescription app = [] {
        rt::AppDescription d;
        d.fonts = {{"Sans", "SourceSans3-Regular.ttf", {}, "", false}};
        return d;
    }();
    return app;
}

// "120 log ready" gives "log ready"; a line without a space gives an empty text.
std::string withoutTime(const std::string& line) {
    auto space = line.find(' ');
    return space == std::string::npos ? std::string() : line.substr(space + 1);
}

}  // namespace

// Keeps the address, not a copy: the description has to outlive the runtimes made after this call
// that name no app of their own.
void TestRuntime::setDefaultApp(const rt::AppDescription& app) {
    defaultApp = &app;
}

TestRuntime::TestRuntime() : TestRuntime(Options{}) {}

TestRuntime::TestRuntime(Options options) : options_(std::move(options)) {
    appDir_ = options_.appDir.empty() ? std::string(rt::build::sourceDir) : options_.appDir;
    dataDir_ = options_.dataDir;
    if (dataDir_.empty()) {
        dataDir_ = freshTempFolder("abcplay-test-");
        // A folder named by the caller is not removed, so a second runtime can open what the first
        // one saved.
        ownsDataDir_ = true;
    }
    rt::HeadlessBackend::Options b;
    b.appDir = appDir_;
    b.dataDir = dataDir_;
    b.contentDir = options_.contentDir;
    b.device = options_.device;
    b.seed = options_.seed;
    b.renderFrames = options_.renderFrames;
    b.frameScale = options_.frameScale;
    b.frameDrawn = options_.frameDrawn;
    if (options_.keepLines) {
        // The sink holds this, which stays valid because a TestRuntime cannot be copied or moved.
        b.sink = [this](const std::string& line) { lines_.push_back(line); };
    } else {
        b.sink = [](const std::string&) {};
    }
    backend_ = std::make_unique<rt::HeadlessBackend>(std::move(b));
    const rt::AppDescription& app = options_.app ? *options_.app : defaultApp ? *defaultApp : plainApp();
    runtime_ = std::make_unique<rt::Runtime>(*backend_, options_.stageWidth, options_.stageHeight, app);
}

TestRuntime::~TestRuntime() {
    // The runtime was built on *backend_, so it goes first. lines_ is declared before both and
    // outlives them, so the sink can still be called during teardown.
    runtime_.reset();
    backend_.reset();
    if (ownsDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

void TestRuntime::advance(double ms) {
    backend_->advance(ms);
}

void TestRuntime::settle() {
    backend_->step();
}

void TestRuntime::press(double x, double y, bool touch) {
    // Loads still pending finish before the input arrives, and the work it posts finishes before
    // the test looks at the result.
    settle();
    stage().pointerDown(x, y, now(), touch);
    settle();
}

void TestRuntime::move(double x, double y) {
    settle();
    stage().pointerMove(x, y, now());
    settle();
}

void TestRuntime::release(double x, double y) {
    settle();
    stage().pointerUp(x, y, now());
    settle();
}

void TestRuntime::tap(double x, double y) {
    press(x, y);
    // Timers due within these 50 ms run while the pointer is still down.
    advance(50);
    release(x, y);
}

bool TestRuntime::key(const std::string& name) {
    settle();
    bool allowed = application().keyDown(name);
    settle();
    return allowed;
}

std::vector<std::string> TestRuntime::events() const {
    std::vector<std::string> out;
    for (const auto& line : lines_) out.push_back(withoutTime(line));
    return out;
}

std::vector<std::string> TestRuntime::soundsStarted() const {
    const std::string prefix = "sound play Assets/Audios/";
    std::vector<std::string> out;
    for (const auto& line : lines_) {
        std::string e = withoutTime(line);
        // The prefix has 25 characters. With "sound play Assets/Audios/Letters/A_name.mp3 1" the
        // next space is at 43, so 43 - 25 = 18 characters remain: "Letters/A_name.mp3". Without a
        // later space the count is huge and substr takes the rest.
        if (e.rfind(prefix, 0) == 0)
            out.push_back(e.substr(prefix.size(), e.find(' ', prefix.size()) - prefix.size()));
    }
    return out;
}

std::vector<std::string> TestRuntime::logLines() const {
    std::vector<std::string> out;
    for (const auto& line : lines_) {
        std::string e = withoutTime(line);
        if (e.rfind("log ", 0) == 0) out.push_back(e.substr(4));
    }
    return out;
}

bool TestRuntime::logged(const std::string& line) const {
    for (const auto& l : logLines())
        if (l == line) return true;
    return false;
}

bool TestRuntime::hasEvent(const std::string& prefix) const {
    for (const auto& e : events())
        if (e.rfind(prefix, 0) == 0) return true;
    return false;
}
