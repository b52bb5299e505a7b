#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "support/DriverRun.h"
#include "support/DriverSession.h"

// The parents' corner through the driver: reached past the grown-up check, each setting acting at
// once and kept in the store for the next run.

namespace {

namespace fs = std::filesystem;

// A store folder of its own for one test, removed afterwards.
struct DataDir {
    fs::path path;
    DataDir() {
        std::string pattern = (fs::temp_directory_path() / "abcplay-corner-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~DataDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    nlohmann::json record() const {
        std::ifstream in(path / "flash.json");
        return nlohmann::json::parse(in, nullptr, false);
    }
    void write(const std::string& json) const { std::ofstream(path / "flash.json") << json; }
};

std::vector<std::string> options(const DataDir& data) {
    return {"--data-dir", data.path.string(), "--seed", "5"};
}

// The splash over, the logo held long enough for the grown-up check.
const std::string holdLogo = "wait 4000\npress 300 80\nwait 1600\nrelease 300 80\n";

// The product the check asks for at the end of `script` (a run that stops there), as text.
std::string answerAfter(const std::vector<std::string>& opts, const std::string& script) {
    auto peek = DriverRun::run(opts, script + "tree txt\n");
    static const std::regex ask(R"(enter (\d)x(\d) in the box)");
    for (const auto& e : peek.events()) {
        std::smatch m;
        if (std::regex_search(e, m, ask)) return std::to_string(std::stoi(m[1]) * std::stoi(m[2]));
    }
    ADD_FAILURE() << "no grown-up check:\n" << peek.text();
    return "";
}

// Opens the corner from the menu: the logo held, the check answered.
std::string openCorner(const std::vector<std::string>& opts) {
    return holdLogo + "type " + answerAfter(opts, holdLogo) + "\nkey enter\nwait 600\n";
}

bool has(const DriverRun& run, const std::string& part, std::size_t from = 0) {
    for (std::size_t i = from; i < run.lines.size(); ++i)
        if (run.lines[i].find(part) != std::string::npos) return true;
    return false;
}

struct Setting {
    const char* name;
    std::string taps;      // in the corner
    std::string atOnce;    // a line the taps print in the same run
    std::string nextRun;   // a script for the next run with the same store
    bool nextRunInCorner;  // whether that script starts in the corner
    std::string kept;      // a line that script prints, showing the setting kept
};

void PrintTo(const Setting& s, std::ostream* os) {
    *os << s.name;
}

class CornerSetting : public ::testing::TestWithParam<Setting> {};

}  // namespace

TEST_P(CornerSetting, TakesEffectAtOnceAndIsKeptForTheNextRun) {
    const Setting& s = GetParam();
    DataDir data;
    auto first = DriverRun::run(options(data), openCorner(options(data)) + s.taps + "wait 200\n");
    ASSERT_EQ(first.exitCode, 0) << first.text();
    EXPECT_TRUE(has(first, s.atOnce)) << s.atOnce << "\n" << first.text();

    const std::string script = (s.nextRunInCorner ? openCorner(options(data)) : std::string()) + s.nextRun;
    auto second = DriverRun::run(options(data), script + "wait 100\n");
    EXPECT_TRUE(has(second, s.kept)) << s.kept << "\n" << second.text();
}

INSTANTIATE_TEST_SUITE_P(
    Corner, CornerSetting,
    ::testing::Values(
        // Speech at 80%: the next run's first spoken line plays at 0.8.
        Setting{"speech", "tap speechDown\ntap speechDown\n", "log settings: speech volume 0.8",
                "wait 4000\ntap menu_1\nwait 500\n", false,
                "sound play Assets/Audios/Learn/PageInstructions.mp3 channel=3 volume=0.8"},
        // Music at 50%: the menu's tune, playing under the corner, turns down at once; next time
        // it starts at half of its half.
        Setting{"music", "tap musicDown\ntap musicDown\ntap musicDown\ntap musicDown\ntap musicDown\n",
                "sound volume channel=2 0.25", "wait 4000\n", false, "sound volume channel=2 0.25"},
        // Effects at 70%: the next run's corner remembers it (one step up plays the sample at 0.8).
        Setting{"effects", "tap effectsDown\ntap effectsDown\ntap effectsDown\n",
                "log settings: effects volume 0.7", "tap effectsUp\n", true,
                "sound play Assets/Audios/Effects/Correct.mp3 channel=3 volume=0.8"},
        // Muted: the tune playing goes silent at once; the next run's launch music starts silent.
        Setting{"mute", "tap muteBtn\n", "sound volume channel=2 0", "wait 100\n", false,
                "sound play Assets/Audios/Music/launch.mp3 channel=1 volume=0"},
        // Captions: the next run's first spoken line shows its text.
        Setting{"captions", "tap captionsBtn\n", "log settings: captions on",
                "wait 4000\ntap menu_1\nwait 500\n", false,
                "caption show Let's learn the letters! Tap a letter to see it and hear it."},
        // Fullscreen: at once, and again from the start of the next run.
        Setting{"fullscreen", "tap fullscreenBtn\n", "fullscreen on", "", false, "0 fullscreen on"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Corner, OnlyAHeldLogoOrTheInfoPanelLeadsThereAndBackLeavesTheMenuTunePlaying) {
    DataDir data;
    const auto opts = options(data);
    // A child's tap on the logo asks nothing.
    auto tap = DriverRun::run(opts, "wait 4000\ntap 300 80\nwait 2000\ntree txt\n");
    EXPECT_TRUE(has(tap, "error line")) << "no grown-up check after a tap:\n" << tap.text();

    auto held =
        DriverRun::run(opts, openCorner(opts) + "tree cornerView\nkey back\nwait 500\ntree cornerView\n");
    EXPECT_TRUE(has(held, "tree cornerView CornerView")) << held.text();
    EXPECT_TRUE(has(held, "error line")) << "the corner still open after the back key:\n" << held.text();
    EXPECT_EQ(held.matching("sound play Assets/Audios/Music/Menu.mp3").size(), 1u) << "the tune restarted";

    // From the info panel, past its own check.
    const std::string info = "wait 4000\ntap infoBtn\n";
    auto panel =
        DriverRun::run(opts, info + "type " + answerAfter(opts, info) +
                                 "\nkey enter\nwait 600\ntap cornerBtn\nwait 300\ntree cornerView\n");
    EXPECT_TRUE(has(panel, "tree cornerView CornerView")) << panel.text();
}

TEST(Corner, ResetProgressAsksFirstAndKeepsTheSettings) {
    DataDir data;
    data.write(R"({"letterId": 3, "completedLetter": 2, "feedbacked": true, "captions": true})");
    const auto opts = options(data);
    const std::string corner = openCorner(opts);
    auto refused = DriverRun::run(opts, corner + "tap resetBtn\ntap noBtn\n");
    EXPECT_FALSE(has(refused, "log settings: progress reset")) << refused.text();
    EXPECT_EQ(data.record().value("letterId", -1.0), 3) << data.record();

    auto agreed = DriverRun::run(opts, corner + "tap resetBtn\ntap yesBtn\n");
    EXPECT_TRUE(has(agreed, "log settings: progress reset")) << agreed.text();
    const nlohmann::json record = data.record();
    EXPECT_EQ(record.value("letterId", -1.0), 0) << record;
    EXPECT_EQ(record.value("completedLetter", -1.0), 0) << record;
    EXPECT_EQ(record.value("captions", false), true) << record;
    EXPECT_EQ(record.value("feedbacked", false), true) << record;
}

namespace {

// A digit of either set the check may ask in.
int digit(const std::string& text) {
    static const std::vector<std::string> devanagari = {"०", "१", "२", "३", "४", "५", "६", "७", "८", "९"};
    for (std::size_t d = 0; d < devanagari.size(); ++d)
        if (text == devanagari[d]) return static_cast<int>(d);
    return std::stoi(text);
}

// Opens the corner in a running session, answering the check it reads from the tree (in English
// or in the Hindi pack's words and digits).
void openCornerIn(DriverSession& s) {
    for (const char* line : {"wait 4000", "press 300 80", "wait 1600", "release 300 80"}) s.send(line);
    static const std::string d = "(\\d|०|१|२|३|४|५|६|७|८|९)";
    static const std::regex ask(d + " ?(?:x|×) ?" + d);
    std::string answer;
    for (const auto& line : s.query("tree txt")) {
        std::smatch m;
        if (std::regex_search(line, m, ask)) answer = std::to_string(digit(m[1]) * digit(m[2]));
    }
    ASSERT_FALSE(answer.empty()) << s.script();
    s.send("type " + answer);
    s.send("key enter");
    s.send("wait 600");
}

// Channels started before line `until` that had not ended or stopped by then.
std::vector<std::string> stillPlaying(const std::vector<std::string>& lines, std::size_t until) {
    std::vector<std::string> open;
    static const std::regex play(R"( sound play \S+ channel=(\d+))"),
        done(R"( sound (end|stop) channel=(\d+))");
    for (std::size_t i = 0; i < until && i < lines.size(); ++i) {
        std::smatch m;
        if (std::regex_search(lines[i], m, play)) open.push_back(m[1]);
        if (std::regex_search(lines[i], m, done)) std::erase(open, std::string(m[2]));
    }
    return open;
}

}  // namespace

TEST(Corner, ChoosingALanguageReloadsInPlaceWithNothingOfTheOldPackLeftAndIsKept) {
    DataDir data;
    {
        DriverSession s(options(data));
        openCornerIn(s);
        s.send("tap pack_1");
        s.send("wait 5000");
        auto hindi = s.query("tree");
        openCornerIn(s);
        s.send("tap pack_0");
        s.send("wait 5000");
        auto english = s.query("tree");
        ASSERT_EQ(s.finish(), 0) << s.script();

        const auto& lines = s.lines();
        std::vector<std::size_t> switches;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(" log pack: ") != std::string::npos) switches.push_back(i);
        ASSERT_EQ(switches.size(), 2u) << s.script();
        EXPECT_NE(lines[switches[0]].find("pack: packs/hi"), std::string::npos);
        EXPECT_NE(lines[switches[1]].find("pack:  ("), std::string::npos) << lines[switches[1]];
        for (std::size_t at : switches) {
            // Each switch starts the new pack's splash with its launch music, and by then every
            // sound of the old pack has stopped.
            std::size_t launch = at;
            while (launch < lines.size() &&
                   lines[launch].find("sound play Assets/Audios/Music/launch.mp3") == std::string::npos)
                ++launch;
            ASSERT_LT(launch, lines.size()) << "no splash after the switch";
            EXPECT_TRUE(stillPlaying(lines, launch).empty())
                << "still playing: " << stillPlaying(lines, launch)[0];
        }
        // The Hindi menu draws its entries from the menu clip; the English one writes them.
        auto shows = [](const std::vector<std::string>& tree, const std::string& part) {
            return std::any_of(tree.begin(), tree.end(),
                               [&](const std::string& l) { return l.find(part) != std::string::npos; });
        };
        EXPECT_TRUE(shows(hindi, " Menus ")) << "no Hindi menu";
        EXPECT_FALSE(shows(hindi, "text=\"Learn Letters\"")) << "English left on screen";
        EXPECT_TRUE(shows(english, "text=\"Learn Letters\"")) << "no English menu";
        EXPECT_FALSE(shows(english, " Menus ")) << "Hindi left on screen";
    }
    EXPECT_EQ(data.record().value("pack", "?"), "") << data.record();

    // Kept: a run after choosing Hindi starts in Hindi, unless the command line names a pack.
    data.write(R"({"pack": "packs/hi"})");
    auto kept = DriverRun::run(options(data), "wait 4000\ntree\n");
    EXPECT_TRUE(has(kept, " Menus ")) << kept.text();
    auto opts = options(data);
    opts.insert(opts.end(), {"--app-dir", ABCPLAY_SOURCE_DIR});
    auto chosen = DriverRun::run(opts, "wait 4000\ntree\n");
    EXPECT_TRUE(has(chosen, "text=\"Learn Letters\"")) << chosen.text();
    // A kept pack that is gone leaves the home pack, with a line saying so.
    data.write(R"({"pack": "packs/gone"})");
    auto gone = DriverRun::run(options(data), "wait 4000\ntree\n");
    EXPECT_TRUE(has(gone, "log pack not found: packs/gone")) << gone.text();
    EXPECT_TRUE(has(gone, "text=\"Learn Letters\"")) << gone.text();
}
