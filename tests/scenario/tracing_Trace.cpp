#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <random>
#include <sstream>

#include "support/DriverRun.h"

// Letter tracing through the driver on the shipped English pack: the child's strokes are pointer
// and finger steps laid along the pack's own strokes, placed on the page as the screen places them.

namespace fs = std::filesystem;

namespace {

const std::string toTheGrid = "wait 4000\ntap menu_5\nwait 1000\n";

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Point {
    double x = 0, y = 0;
};

std::string asset(const char* name) {
    static pugi::xml_document pack;
    if (!pack.document_element())
        pack.load_file((std::string(ABCPLAY_SOURCE_DIR) + "/Assets/xml/data.xml").c_str());
    return pack.select_node(("//Asset[@name='" + std::string(name) + "']").c_str())
        .node()
        .attribute("path")
        .value();
}

// Where the page lays the em box of A, read from the driver's tree: the letter's drawing is its
// em box (advance by ascent plus descent), scaled and placed.
struct Placement {
    double x = 0, y = 0, scale = 1;
};

pugi::xml_node shippedForm(const char* character) {
    static pugi::xml_document strokes;
    if (!strokes.document_element())
        strokes.load_file((std::string(ABCPLAY_SOURCE_DIR) + "/Assets/xml/strokes.xml").c_str());
    return strokes.select_node(("//Form[@char='" + std::string(character) + "']").c_str()).node();
}

const Placement& placementOfA() {
    static const Placement placement = [] {
        Placement p;
        auto run = DriverRun::run({}, toTheGrid + "tap trace_0\nwait 300\ntree letterForm\n");
        const auto line = run.first("tree letterForm ");
        EXPECT_TRUE(line) << run.text();
        if (!line) return p;
        double w = 0, h = 0;
        std::sscanf(line->substr(line->find("Container ") + 10).c_str(), "%lf,%lf,%lf,%lf", &p.x, &p.y, &w,
                    &h);
        p.scale = w / shippedForm("A").attribute("advance").as_double();
        return p;
    }();
    return placement;
}

// The stage points of stroke `k` of A, every few pixels from its start to its end (the shipped
// strokes are polylines: M and L).
std::vector<Point> strokeOnStage(std::size_t k) {
    auto strokes = shippedForm("A").children("Stroke");
    auto it = strokes.begin();
    std::advance(it, long(k));
    std::istringstream d(it->attribute("d").value());
    std::vector<Point> corners;
    std::string command;
    Point p;
    while (d >> command >> p.x >> p.y) {
        const Placement& at = placementOfA();
        corners.push_back({at.x + p.x * at.scale, at.y + p.y * at.scale});
    }
    std::vector<Point> out{corners.front()};
    for (std::size_t i = 1; i < corners.size(); ++i) {
        const Point a = corners[i - 1], b = corners[i];
        const int steps = std::max(1, int(std::hypot(b.x - a.x, b.y - a.y) / 8));
        for (int n = 1; n <= steps; ++n)
            out.push_back({a.x + (b.x - a.x) * n / steps, a.y + (b.y - a.y) * n / steps});
    }
    return out;
}

std::string xy(Point p) {
    std::ostringstream o;
    o << p.x << " " << p.y;
    return o.str();
}

// Pressed at the first point, moved through the rest, released at the last: by the mouse, or by
// finger `finger` when it is above 0.
std::string drawn(const std::vector<Point>& points, int finger = 0) {
    const std::string f = "finger " + std::to_string(finger) + " ";
    std::string script = (finger ? f + "down " : "press ") + xy(points.front()) + "\n";
    for (std::size_t i = 1; i < points.size(); ++i)
        script += (finger ? f + "move " : "move ") + xy(points[i]) + "\n";
    script += (finger ? f + "up " : "release ") + xy(points.back()) + "\nwait 300\n";
    return script;
}

std::vector<std::string> soundsFrom(const DriverRun& run, std::size_t from) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < run.lines.size(); ++i) {
        const std::string e = DriverRun::eventOf(run.lines[i]);
        if (e.rfind("sound play Assets/Audios/", 0) == 0)
            out.push_back(e.substr(25, e.find(" channel=") - 25));
    }
    return out;
}

class DataDir {
  public:
    DataDir() {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("abcplay-tracing-" + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    ~DataDir() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string path() const { return dir_.string(); }
    nlohmann::json record() const {
        auto parsed = nlohmann::json::parse(readFile(dir_ / "flash.json"), nullptr, false);
        return parsed.is_discarded() ? nlohmann::json() : parsed;
    }

  private:
    fs::path dir_;
};

// The shipped pack with its own stroke file and store: everything but xml/ is linked from the
// repository, the store is a folder beside it.
class Pack {
  public:
    Pack(const std::string& strokes, const std::string& record) {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("abcplay-tracing-pack-" + std::to_string(rd()));
        fs::create_directories(dir_ / "Assets/xml");
        fs::create_directories(dir_ / "data");
        const fs::path assets = fs::path(ABCPLAY_SOURCE_DIR) / "Assets";
        for (const auto& entry : fs::directory_iterator(assets))
            if (entry.path().filename() != "xml")
                fs::create_directory_symlink(entry.path(), dir_ / "Assets" / entry.path().filename());
        for (const char* file : {"data.xml", "bingo.xml", "ride.xml"})
            fs::copy_file(assets / "xml" / file, dir_ / "Assets/xml" / file);
        std::ofstream(dir_ / "Assets/xml/strokes.xml") << strokes;
        std::ofstream(dir_ / "data/flash.json") << record;
    }
    ~Pack() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::vector<std::string> options() const {
        return {"--app-dir", dir_.string(), "--data-dir", (dir_ / "data").string()};
    }

  private:
    fs::path dir_;
};

// A stroke file or a stored progress that cannot be used is logged; the grid still comes, and a
// letter without strokes says so when tapped.
TEST(Tracing, BrokenStrokesAndProgressAreLoggedAndTheGridStillComes) {
    const std::string good = readFile(fs::path(ABCPLAY_SOURCE_DIR) / "Assets/xml/strokes.xml");
    const std::string capitalA = "<Form char=\"A\"";
    std::string noA = good;
    noA.replace(noA.find(capitalA), capitalA.size(), "<Gone char=\"A\"");
    std::string badStroke = good;
    const std::string strokeHead = "<Stroke d=\"M";
    badStroke.replace(badStroke.find(strokeHead, badStroke.find(capitalA)), strokeHead.size(),
                      "<Stroke d=\"X");
    struct Case {
        const char* what;
        std::string strokes, record;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"no stroke file at all",
         "\x01\x02 no xml",
         "{}",
         {"log tracing: Assets/xml/strokes.xml: not well-formed XML", "log tracing: no strokes for Aa"}},
        {"a form left out", noA, "{}", {"log tracing: no strokes for Aa"}},
        {"a stroke that does not read",
         badStroke,
         "{}",
         {"log tracing: Assets/xml/strokes.xml: form 'A' stroke 1: does not start with M",
          "log tracing: no strokes for Aa"}},
        {"progress that is no list",
         good,
         R"({"tracedLetters": "A"})",
         {"log tracing: the stored tracedLetters is not a list; no letter counts as traced",
          "log tracing: page A"}},
    };
    for (const Case& c : cases) {
        Pack pack(c.strokes, c.record);
        auto run = DriverRun::run(pack.options(), toTheGrid + "tree trace_25\ntap trace_0\nwait 300\n");
        ASSERT_EQ(run.exitCode, 0) << c.what << "\n" << run.text();
        for (const auto& line : c.lines)
            EXPECT_TRUE(run.has(line)) << c.what << ": " << line << "\n" << run.text();
        EXPECT_TRUE(run.has("tree trace_25 ")) << c.what;
    }
}

TEST(Tracing, AFingerTracesTheCapitalStrokeByStrokeAndTheLetterIsSpokenAndKept) {
    DataDir data;
    std::string script = toTheGrid + "tap trace_0\nwait 500\n";
    script += drawn(strokeOnStage(0), 1);
    // A second finger that lands and wanders while the first draws changes nothing.
    auto second = strokeOnStage(1);
    script += "finger 1 down " + xy(second.front()) + "\nfinger 2 down 100 900\n";
    for (std::size_t i = 1; i < second.size(); ++i)
        script += "finger 1 move " + xy(second[i]) + "\nfinger 2 move " + xy({100 + double(i), 300}) + "\n";
    script += "finger 2 up 120 300\nfinger 1 up " + xy(second.back()) + "\nwait 300\n";
    script += drawn(strokeOnStage(2), 1);
    script += "wait 3000\ntree nextArrow\n";
    auto run = DriverRun::run({"--data-dir", data.path()}, script);
    ASSERT_EQ(run.exitCode, 0) << run.text();

    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(run.has("log tracing: stroke " + std::to_string(k) + " of A accepted")) << run.text();
    EXPECT_FALSE(run.has("log tracing: stroke 2 of A not accepted")) << run.text();
    const int traced = run.indexOf("log tracing: A traced");
    ASSERT_GE(traced, 0) << run.text();
    // A chime for every stroke; at the end the letter's name, its sound and the praise.
    const auto sounds =
        soundsFrom(run, static_cast<std::size_t>(run.indexOf("log tracing: stroke 1 of A accepted")));
    const std::vector<std::string> expected = {asset("TracingStrokeDone"), asset("TracingStrokeDone"),
                                               asset("TracingStrokeDone"), "Letters/A_name.mp3",
                                               "Letters/A_sound.mp3",      asset("TracingPraise")};
    EXPECT_EQ(sounds, expected) << run.text();
    EXPECT_TRUE(run.has("tree nextArrow")) << run.text();
    EXPECT_EQ(data.record().value("tracedLetters", nlohmann::json()), nlohmann::json::array({"A"}));

    // Next time the grid shows A's star, and the letter opens on its small form.
    auto again =
        DriverRun::run({"--data-dir", data.path()}, toTheGrid + "tree trace_0\ntap trace_0\nwait 500\n");
    ASSERT_EQ(again.exitCode, 0) << again.text();
    EXPECT_EQ(again.matching("tree   star ").size(), 1u) << again.text();
    EXPECT_TRUE(again.has("log tracing: page a")) << again.text();
}

TEST(Tracing, FailedTriesFadeWithASoftSoundAndTheThirdBringsTheSlowDemonstration) {
    const auto stroke = strokeOnStage(0);
    std::vector<Point> leaves(stroke.begin(), stroke.begin() + long(stroke.size() / 2));
    leaves.push_back({leaves.back().x + 120, leaves.back().y});
    std::vector<Point> backwards(stroke.begin(), stroke.begin() + long(stroke.size() / 2));
    backwards.insert(backwards.end(), stroke.rbegin() + long(stroke.size() / 2), stroke.rend());
    std::vector<Point> tooShort(stroke.begin(), stroke.begin() + long(stroke.size() / 3));

    auto run = DriverRun::run({}, toTheGrid + "tap trace_0\nwait 500\n" + drawn(leaves) + drawn(backwards) +
                                      drawn(tooShort) + "wait 200\ntree demoInk\n" + drawn(stroke) +
                                      "wait 8000\n" + drawn(stroke));
    ASSERT_EQ(run.exitCode, 0) << run.text();
    const std::vector<std::string> reasons = {"left the corridor", "ran backwards", "too short"};
    int at = 0;
    for (const auto& why : reasons) {
        at = run.indexOf("log tracing: stroke 1 of A not accepted: " + why, std::size_t(at));
        ASSERT_GE(at, 0) << why << "\n" << run.text();
        // The soft sound, then the retry (or, the third time, the demonstration's words).
        const auto sounds = soundsFrom(run, std::size_t(at));
        ASSERT_GE(sounds.size(), 2u);
        EXPECT_EQ(sounds[0], asset("TracingStrokeFailed"));
        EXPECT_EQ(sounds[1], asset(why == reasons.back() ? "TracingWatch" : "TracingRetry"));
    }
    // While the arrow shows the stroke slowly with its own ink, the child's stroke is not taken.
    EXPECT_TRUE(run.has("tree demoInk")) << run.text();
    EXPECT_EQ(run.matching("log tracing: stroke 1 of A accepted").size(), 1u) << run.text();
    EXPECT_GT(run.indexOf("log tracing: stroke 1 of A accepted"), run.indexOf("tree demoInk"));
}

}  // namespace

namespace {

// The English pack offers tracing as its fifth entry; the Hindi pack, with no strokes, keeps four.
TEST(Tracing, TheEnglishMenuHasFiveEntriesAndTheHindiMenuFour) {
    const std::string hindi = std::string(ABCPLAY_SOURCE_DIR) + "/packs/hi";
    for (const auto& [options, entries] : {std::pair{std::vector<std::string>{}, 5u},
                                           std::pair{std::vector<std::string>{"--app-dir", hindi}, 4u}}) {
        auto run = DriverRun::run(options, "wait 5000\ntree\n");
        ASSERT_EQ(run.exitCode, 0) << run.text();
        std::size_t found = 0;
        for (const auto& line : run.events()) found += line.rfind("tree     menu_", 0) == 0;
        EXPECT_EQ(found, entries) << run.text();
    }
}

}  // namespace
