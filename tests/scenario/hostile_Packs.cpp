/*
 * Runs the whole app as a child process on deliberately broken content and judges it by its
 * printed events, exit code and error output. Pack owns a throw-away copy of the content that a
 * builder function alters before the app starts; the byte and text helpers supply the replacement
 * parts. The first test walks a table of such builders with a script and the event lines expected
 * from it. The other two tests reuse Pack for a saved record that is not a regular file and for
 * missing dialog artwork. The pack must be fully altered before DriverRun::run and must outlive
 * it, since the destructor deletes the folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <sstream>

#include "support/DriverRun.h"

// Hostile content packs, each built here from the small English shell pack with one part
// replaced, run through the whole app under the sanitizers: every one reaches the menu (or the
// stop that a content file it cannot use gets) with a line that says what was refused, and none
// hangs.

namespace {

namespace fs = std::filesystem;

// Far beyond the few seconds a run needs: only a hang reaches it.
constexpr int hangSeconds = 60;

// Owns one temporary pack folder for as long as the object lives. The builders receive it as const
// because they change files on disk and never the object itself.
class Pack {
  public:
    Pack() {
        std::random_device rd;
        // The random suffix keeps packs of tests running at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("abcplay-hostile-" + std::to_string(rd()));
        fs::create_directories(dir_);
        // Links are copied as links, not followed, so a relative link in the fixture would point
        // nowhere from the temporary folder. That is why the two shared folders are linked again
        // below.
        fs::copy(fs::path(ABCPLAY_FIXTURES) / "shell/english", dir_,
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        // The fixture links its fonts and artwork relatively; link them from here instead.
        for (const char* shared : {"Fonts", "Library"}) {
            // The copied link has to go first: creating a link under a name that is taken fails.
            // The new one has an absolute target, so it holds wherever the temporary folder lies.
            fs::remove(dir_ / "Assets" / shared);
            fs::create_directory_symlink(fs::path(ABCPLAY_SOURCE_DIR) / "Assets" / shared,
                                         dir_ / "Assets" / shared);
        }
    }
    // Uses the error_code overloads so that a failed clean-up cannot throw out of the destructor.
    // remove_all deletes a symbolic link without entering it, so the linked Fonts and Library
    // folders in the source tree survive.
    ~Pack() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        // Two cases put a folder beside the pack, named after it with one of these suffixes.
        // Removing a path that does not exist is no error, so the packs that made neither need no
        // check.
        for (const char* beside : {"-outside", "-fonts"}) fs::remove_all(dir_.string() + beside, ec);
    }
    // A copy would have two destructors deleting the same folder, the first of them while the
    // other object still uses it.
    Pack(const Pack&) = delete;
    Pack& operator=(const Pack&) = delete;

    fs::path file(const std::string& relative) const { return dir_ / relative; }
    void write(const std::string& relative, const std::string& bytes) const {
        // Removing the old entry first gives the pack a new regular file. Opening an existing link
        // for writing would write through it into its target.
        fs::remove(file(relative));
        // Lets a builder name a folder that the pack may not have yet, as the SVG cases do with
        // Assets/Images/Test.
        fs::create_directories(file(relative).parent_path());
        std::ofstream(file(relative), std::ios::binary) << bytes;
    }
    // Puts a named pipe where a file is expected; opening one for reading normally blocks until a
    // writer comes, which is how a careless reader would hang. The assertion only leaves this
    // helper, so callers must check HasFatalFailure afterwards.
    void fifo(const std::string& relative) const {
        fs::remove(file(relative));
        ASSERT_EQ(::mkfifo(file(relative).c_str(), 0644), 0);
    }
    std::string content() const {
        std::ifstream in(file("Assets/xml/data.xml"), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Replaces the first `from` in the content file.
    void edit(const std::string& from, const std::string& to) const {
        std::string text = content();
        auto at = text.find(from);
        // If the fixture no longer holds the searched text, the case fails here instead of running
        // an unaltered pack. As in fifo, this only returns from edit, and the test loop has to
        // notice it.
        ASSERT_NE(at, std::string::npos) << from;
        write("Assets/xml/data.xml", text.replace(at, from.size(), to));
    }
    const fs::path& dir() const { return dir_; }

  private:
    fs::path dir_;
};

// Writes the highest byte first, the order PNG uses for its numbers: 65535 becomes 00 00 ff ff.
std::string be32(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A PNG that stops after a header declaring `width` x `height`.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    // The lengths 16 and 9 are spelled out because the literals contain zero bytes, at which a
    // plain string constructor would stop. They must be changed together with the literals. No
    // pixel data follows, so the declared size is all a reader has to go by.
    return std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + be32(width) + be32(height) +
           std::string("\x08\x06\0\0\0\0\0\0\0", 9);
}

// A JPEG whose first frame header declares `side` x `side`.
std::string jpegHeader(std::uint16_t side) {
    // As with the PNG header, the explicit lengths keep the zero bytes inside the literals.
    std::string app0("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
    std::string sof("\xff\xc0\x00\x11\x08", 5);
    // Height and width are both `side`, high byte first: 65500 is 0xffdc, so the four bytes are ff
    // dc ff dc. The 16-bit parameter matches the two bytes the format has for each.
    sof += {char(side >> 8), char(side), char(side >> 8), char(side)};
    sof += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return app0 + sof + std::string("\xff\xd9", 2);
}

// Unlike the output of pngHeader this is a whole picture, down to its closing chunk. The length 70
// is needed because of the zero bytes and must match the literal.
const std::string onePixelPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06"
    "\x00"
    "\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63\x30\x68\x38\xf0\x1f\x00\x04\xc4\x02"
    "\x70"
    "\x36\x8a\x07\x19\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    70);

// The elements are empty, so only their number is out of the ordinary. The 100000 added to the
// pack's own letter make 100001, and 100001 - 256 gives the 99745 that the case expects to be left
// out.
std::string letters(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += "<Letter/>";
    return out;
}

// Opens all the tags before closing them: nested(2, "x") gives <x><x></x></x>. The result is
// well-formed, which leaves the depth as the only reason to refuse it.
std::string nested(int depth, const std::string& tag) {
    std::string out;
    for (int i = 0; i < depth; ++i) out += "<" + tag + ">";
    for (int i = 0; i < depth; ++i) out += "</" + tag + ">";
    return out;
}

// Until the menu is up, then its sixth entry, which opens nothing and says so: proof that the
// menu was built.
const std::string toTheMenu = "wait 3000\ntap menu_6\nwait 200\nquit\n";
// The menu, then the letter grid, which shows every letter.
const std::string toTheGrid = "wait 3000\ntap menu_1\nwait 3000\nquit\n";
const char* menuBuilt = "log menu id not found";
// Start-up stops before the menu.
const std::string untilStopped = "wait 3000\nquit\n";

// One row of the table: build alters a fresh pack, script drives the app, and the remaining fields
// say what its output must hold.
struct Case {
    const char* name;
    std::function<void(const Pack&)> build;
    std::string script;
    std::vector<std::string> lines;  // each must start one printed event
    // Set to false when start-up is meant to stop, and also for the rows that use toTheGrid: that
    // script opens the grid and never taps menu_6, so the line proving the menu cannot appear.
    bool reachesMenu = true;
    std::vector<std::string> absent = {};  // no printed event may start with one of these
};

// Each row gets its own pack and its own run of the app. The expected lines are compared as
// beginnings of events, so a row may leave off the part of a message it does not care about.
TEST(HostilePacks, EachRunsToTheMenuOrItsClearStopWithItsLine) {
    const std::string title = "Assets/Images/AppImages/AppTitle.png";
    const std::string titleLine = "log track: Image not found: " + title;
    const std::string tooLarge = " a side and 64 MP): ";
    // Returns a builder that stores the drawing as a new file and points the content's title entry
    // at it. The text is captured by value because the builder runs later, after the argument
    // passed here is gone.
    auto svgTitle = [](const std::string& svg) {
        return [svg](const Pack& p) {
            p.write("Assets/Images/Test/title.svg", svg);
            p.edit("AppImages/AppTitle.png", "Test/title.svg");
        };
    };
    const std::string svgLine = "log track: SVG not found: ";
    // Each entity from b to h repeats the one before it ten times, so the single &h; stands for
    // 10^7 copies of a's text. The file itself stays tiny; only expanding it costs memory and
    // time.
    const std::string entity =
        "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
        "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
        "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><text>&h;</text></svg>";

    // Many builders capture `title` by reference, which holds because the table is used only
    // inside this test. Most rows change a single part of the pack, so the expected line can be
    // traced to that part.
    const Case cases[] = {
        {"PNG title claiming 65535 x 65535",
         [&](const Pack& p) { p.write(title, pngHeader(65535, 65535)); },
         toTheMenu,
         {"log picture refused: Picture too large (65535x65535; at most 8192" + tooLarge +
              "Assets/Images/AppImages/AppTitle.png",
          titleLine}},
        {"PNG title claiming a million pixels a side",
         [&](const Pack& p) { p.write(title, pngHeader(1000000, 1000000)); },
         toTheMenu,
         {"log picture refused: Picture too large (1000000x1000000", titleLine}},
        {"PNG title within the sides but over the pixel count",
         [&](const Pack& p) { p.write(title, pngHeader(8192, 8193)); },
         toTheMenu,
         {"log picture refused: Picture too large (8192x8193", titleLine}},
        {"JPEG background claiming 65500 x 65500",
         [](const Pack& p) { p.write("Assets/Images/AppImages/AppBg.jpg", jpegHeader(65500)); },
         toTheMenu,
         {"log picture refused: Picture too large (65500x65500",
          "log Background picture not loaded: Assets/Images/AppImages/AppBg.jpg"}},
        {"SVG text where the title bitmap belongs",
         [&](const Pack& p) {
             // The file keeps its .png name, so the expected refusal has to come from its contents
             // and not from its extension.
             p.write(title, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"100000\"/>");
         },
         toTheMenu,
         {"log picture refused: Not a PNG or JPEG picture: Assets/Images/AppImages/AppTitle.png", titleLine}},
        {"SVG title with a huge size",
         svgTitle("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000000\" "
                  "height=\"1000000\"><rect width=\"10\" height=\"10\"/></svg>"),
         toTheMenu,
         {svgLine + "SVG too large (1000000x1000000"}},
        {"SVG title with a huge viewBox only",
         svgTitle("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 90000 90000\"/>"),
         toTheMenu,
         {svgLine + "SVG too large (90000x90000"}},
        {"SVG title of garbage", svgTitle("\x01\x02 this is no drawing \xff"), toTheMenu, {svgLine}},
        {"SVG title that is empty", svgTitle(""), toTheMenu, {svgLine + "Empty SVG URL="}},
        {"SVG title cut short",
         svgTitle("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"1"),
         toTheMenu,
         {svgLine}},
        {"SVG title that is an entity bomb", svgTitle(entity), toTheMenu, {svgLine}},
        {"SVG title nested 100000 deep",
         svgTitle("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">" +
                  nested(100000, "g") + "</svg>"),
         toTheMenu,
         {svgLine + "SVG nested deeper than 128 levels"}},
        {"background tile of one pixel",
         [](const Pack& p) { p.write("Assets/Images/AppImages/AppBg.jpg", onePixelPng); },
         toTheMenu,
         {}},
        {"content file that is a FIFO",
         [](const Pack& p) { p.fifo("Assets/xml/data.xml"); },
         untilStopped,
         {"log file refused: Not a regular file: Assets/xml/data.xml",
          "log Assets/xml/data.xml could not be loaded: URL not found: Assets/xml/data.xml (Not a regular "
          "file)"},
         false},
        {"content file over its size limit",
         [](const Pack& p) {
             // 3 << 20 is 3145728 bytes of title text. The XML stays well-formed, so size is the
             // only thing left to object to.
             p.edit("<AppTitle>ABC Play</AppTitle>",
                    "<AppTitle>" + std::string(3 << 20, 'x') + "</AppTitle>");
         },
         untilStopped,
         {"log file refused: File too large (", "log Assets/xml/data.xml could not be loaded: "},
         false},
        {"title picture that is a FIFO",
         [&](const Pack& p) { p.fifo(title); },
         toTheMenu,
         {"log picture refused: Not a regular file: Assets/Images/AppImages/AppTitle.png", titleLine}},
        {"menu font that is a FIFO",
         [](const Pack& p) {
             // Assets/Fonts is a link into the source tree at this point. It must become a real
             // copy before fifo is called, or fifo would delete the font in the source tree and
             // put the pipe there.
             fs::remove(p.file("Assets/Fonts"));
             fs::copy(fs::path(ABCPLAY_SOURCE_DIR) / "Assets/Fonts", p.file("Assets/Fonts"));
             p.fifo("Assets/Fonts/Andika-Regular.ttf");
         },
         toTheMenu,
         {}},
        {"launch music that is a FIFO",
         [](const Pack& p) { p.fifo("Assets/Audios/Music/launch.mp3"); },
         toTheMenu,
         {"sound error Assets/Audios/Music/launch.mp3 Not a regular file"}},
        {"title picture linked to a system file",
         [&](const Pack& p) {
             // The link cannot be created while the copied picture still holds the name.
             fs::remove(p.file(title));
             fs::create_symlink("/etc/passwd", p.file(title));
         },
         toTheMenu,
         {"log picture refused: Link leads out of the pack: " + title, titleLine}},
        {"pictures folder linked out of the pack",
         [&](const Pack& p) {
             // The folder lies beside the pack, not in it, and its suffix is one that the
             // destructor cleans up.
             const fs::path outside = p.dir().string() + "-outside";
             fs::create_directories(outside);
             // The pictures are copied out before the originals are deleted, so the link leads to
             // files that exist and are good. The refusal can then only be about where they lie.
             fs::copy(p.file("Assets/Images/AppImages"), outside, fs::copy_options::recursive);
             fs::remove_all(p.file("Assets/Images/AppImages"));
             fs::create_directory_symlink(outside, p.file("Assets/Images/AppImages"));
         },
         toTheMenu,
         {"log picture refused: Link leads out of the pack: " + title, titleLine}},
        {"fonts folder linked out of the pack",
         [](const Pack& p) {
             const fs::path outside = p.dir().string() + "-fonts";
             fs::copy(fs::path(ABCPLAY_SOURCE_DIR) / "Assets/Fonts", outside, fs::copy_options::recursive);
             // Removes just the link that the constructor made; the fonts it leads to stay.
             fs::remove(p.file("Assets/Fonts"));
             fs::create_directory_symlink(outside, p.file("Assets/Fonts"));
         },
         toTheMenu,
         {"log Font refused: Link leads out of the pack: "}},
        {"content nested 100000 deep",
         [](const Pack& p) { p.edit("<Colors>", "<Colors>" + nested(100000, "x")); },
         untilStopped,
         {"log Assets/xml/data.xml is not well-formed XML: elements nested deeper than 64 levels"},
         false},
        {"content with 100000 letters",
         [](const Pack& p) { p.edit("<AlphabetDataRoot>", "<AlphabetDataRoot>" + letters(100000)); },
         toTheGrid,
         {"log content: 99745 letters beyond the first 256 are left out"},
         false},
        {"a menu of 20000 entries",
         [](const Pack& p) {
             std::string items;
             for (int i = 0; i < 20000; ++i)
                 items += "<MenuItem><Name bgColor=\"#e51b86\">More</Name></MenuItem>";
             // The new entries go in front of the pack's own six, so the 16 that are kept all come
             // from here, including the one tapped as menu_6. The count in the expected line is
             // 20000 + 6 - 16 = 19990.
             p.edit("<Menu>", "<Menu>" + items);
         },
         toTheMenu,
         {"log content: 19990 menu entries beyond the first 16 are left out"}},
        {"a more-apps list of 20000 apps",
         [](const Pack& p) {
             std::string apps;
             for (int i = 0; i < 20000; ++i)
                 apps +=
                     "<App><ImageURL>AppImages/App1.png</ImageURL><AppURL>https://abcplay.example/</AppURL></"
                     "App>";
             // The pack's own three apps count too: 20000 + 3 - 64 = 19939.
             p.edit("<Apps>", "<Apps>" + apps);
         },
         toTheMenu,
         {"log content: 19939 apps beyond the first 64 are left out"}},
        {"a letter with 10000 words",
         [](const Pack& p) {
             std::string words;
             for (int i = 0; i < 10000; ++i) words += "<Word><Name>w</Name><ImageUrl>x.png</ImageUrl></Word>";
             // Fills the first empty word list, so the letter has exactly these words and 10000 -
             // 32 = 9968 are left out.
             p.edit("<Words/>", "<Words>" + words + "</Words>");
         },
         toTheGrid,
         {"log content: 9968 words beyond the first 32 of their letter are left out"},
         false},
        {"a letter name of a megabyte",
         [](const Pack& p) { p.edit("<Name>A</Name>", "<Name>" + std::string(1 << 20, 'W') + "</Name>"); },
         toTheGrid,
         {"log content: 1 texts longer than 4096 bytes are cut"},
         false},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row and deleted at the end of the turn, so no change carries over to
        // the next row.
        Pack pack;
        c.build(pack);
        // A failed assertion in edit or fifo has only left that helper. Without this check the app
        // would run on a half-altered pack; returning here ends the whole test, with the remaining
        // rows not run.
        if (::testing::Test::HasFatalFailure()) return;
        auto run = DriverRun::run({"--app-dir", pack.dir().string()}, c.script, hangSeconds);
        EXPECT_FALSE(run.timedOut) << "hung";
        EXPECT_EQ(run.exitCode, 0) << run.text();
        // Looked for separately from the exit code, because a sanitizer can print a report and let
        // the program carry on to a normal exit.
        EXPECT_EQ(run.errors.find("Sanitizer"), std::string::npos) << run.errors;
        for (const std::string& line : c.lines) EXPECT_TRUE(run.has(line)) << line << "\n" << run.text();
        for (const std::string& line : c.absent) EXPECT_FALSE(run.has(line)) << line << "\n" << run.text();
        if (c.reachesMenu) {
            EXPECT_TRUE(run.has(menuBuilt)) << run.text();
        }
    }
}

// The store in the user's folder replaced by something that is no record: the back key on the menu
// reads it (logged, read as empty), "OK" and the grown-up check save (refused, logged), and it is
// left as it was.
TEST(HostilePacks, AStoreThatIsNoRecordIsRefusedAndLeftAlone) {
    // Hides the outer Case inside this test. `make` puts the odd entry in place and `still` tells
    // afterwards whether it is there unchanged.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        // A plain function pointer is enough because the checks capture nothing.
        bool (*still)(const fs::path&);
    };
    const Case cases[] = {
        {"linked to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         [](const fs::path& f) { return fs::is_symlink(f); }},
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
         [](const fs::path& f) { return fs::is_fifo(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pack pack;
        // Lying inside the pack folder, the data folder is removed along with it.
        const fs::path data = pack.dir() / "data";
        fs::create_directories(data);
        const fs::path record = data / "flash.json";
        // The entry must exist before the first run, since both runs use the same data folder.
        // Reading /dev/zero never comes to an end and opening a lone FIFO can block, so the time
        // limit matters in both rows.
        c.make(record);
        if (::testing::Test::HasFatalFailure()) return;
        // "OK" leads to the grown-up check; with one seed a first run reads the factors it asks.
        const std::vector<std::string> options = {
            "--app-dir", pack.dir().string(), "--data-dir", data.string(), "--seed", "3"};
        const std::string toCheck = "wait 3000\nkey back\nwait 500\ntap yesBtn\nwait 100\n";
        // This run stops at the question without answering it. The second run repeats the same
        // options and steps from toCheck, so the seed brings up the same factors.
        const std::string asked = DriverRun::run(options, toCheck + "tree txt\nquit\n", hangSeconds).text();
        std::smatch factors;
        ASSERT_TRUE(
            std::regex_search(asked, factors, std::regex(R"(Please enter (\d)x(\d) in the box below)")))
            << asked;
        // For example, factors 7 and 8 give the typed answer 56. The pattern takes one digit on
        // each side of the x.
        const std::string answer = std::to_string(std::stoi(factors[1]) * std::stoi(factors[2]));
        auto run = DriverRun::run(options, toCheck + "type " + answer + "\nkey enter\nwait 500\nquit\n",
                                  hangSeconds);
        EXPECT_FALSE(run.timedOut) << "hung";
        EXPECT_EQ(run.exitCode, 0) << run.text();
        EXPECT_TRUE(run.has("log store: record \"flash\" at " + record.string() +
                            " cannot be read (Not a regular file)"))
            << run.text();
        EXPECT_TRUE(run.has("log got SO savedData 0 false")) << run.text();
        EXPECT_TRUE(run.has("log saving Data 0 true")) << run.text();
        EXPECT_TRUE(run.has("log store: cannot save record \"flash\"")) << run.text();
        // is_symlink looks at the entry itself and not at its target, so a save that replaced the
        // link with an ordinary file would be caught.
        EXPECT_TRUE(c.still(record)) << "left as it was";
    }
}

}  // namespace

namespace {

// A pack whose library lacks the dialog artwork: the dialogs are drawn plainly, their missing
// files logged, and every one can still be answered, so back always leads out.
TEST(HostilePacks, DialogsWithoutTheirArtworkCanStillBeAnsweredAndLeft) {
    Pack pack;
    // Only the link goes, not the shared library behind it. A real folder takes its place so that
    // files can be left out without touching the source tree.
    fs::remove(pack.file("Assets/Library"));
    fs::create_directories(pack.file("Assets/Library"));
    // Copies every entry except those whose name starts with AlertView_; rfind with position 0 is
    // a test for that beginning. Other library artwork stays available, so the missing pieces are
    // limited to the dialogs.
    for (const auto& art : fs::directory_iterator(fs::path(ABCPLAY_SOURCE_DIR) / "Assets/Library"))
        if (art.path().filename().string().rfind("AlertView_", 0) != 0)
            fs::copy(art.path(), pack.file("Assets/Library") / art.path().filename());
    // The ride's confirmation: back opens it, back again answers "no", YES goes home; on the menu
    // back asks for feedback and LATER leaves.
    auto run = DriverRun::run({"--app-dir", pack.dir().string()},
                              "wait 3000\ntap menu_4\nwait 3000\n"
                              "key back\nwait 300\ntree alert\nkey back\nwait 300\ntree\n"
                              "key back\nwait 300\ntap yesBtn\nwait 500\ntree menu_1\n"
                              "key back\nwait 500\ntree noBtn\ntap noBtn\nwait 100\n",
                              hangSeconds);
    EXPECT_FALSE(run.timedOut) << "hung";
    EXPECT_EQ(run.exitCode, 0) << run.text();
    EXPECT_TRUE(run.has("log Library artwork not found: Assets/Library/AlertView_yesBtn_yes.svg"))
        << run.text();
    EXPECT_TRUE(run.has("log Library artwork not found: Assets/Library/AlertView_bg.svg")) << run.text();
    std::vector<std::string> shown;
    // Collects the dialog's container from the whole output. The script prints the tree once with
    // the dialog open and once after the second back key, so exactly one hit means it was there
    // and then went away.
    for (const auto& e : run.events())
        if (e.find(" alert Container ") != std::string::npos) shown.push_back(e);
    ASSERT_EQ(shown.size(), 1u) << "back answers the open dialog\n" << run.text();
    // The dialog must still be printed with 520,480 although its background artwork is absent.
    EXPECT_NE(shown[0].find(",520,480 "), std::string::npos) << shown[0];
    auto menu = run.first("tree menu_1 ");
    ASSERT_TRUE(menu) << "YES did not lead home\n" << run.text();
    EXPECT_NE(menu->find("visible=1"), std::string::npos) << *menu;
    // The button is printed before it is tapped, and must keep 190,72 without its artwork, so
    // there is still something to tap.
    auto later = run.first("tree noBtn ");
    ASSERT_TRUE(later) << run.text();
    EXPECT_NE(later->find(",190,72 "), std::string::npos) << *later;
    // The script holds no quit, so this event shows that the LATER button itself ended the app.
    EXPECT_TRUE(run.has("exit")) << run.text();
}

}  // namespace
