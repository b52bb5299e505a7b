/*
 * Turns the command line into an action, a set of backend options and, on failure, one line of
 * error text. The constructor reads the words through a table whose callbacks write straight into
 * the members. Only a plain run then goes on to turn a pack's name into a folder and to check the
 * folders, in that order, because the check works on the folder the pack step chose. Either step
 * can still change the action from run to fail. The help text and the refusal of an unknown pack
 * both list the packs found on disk at that moment.
 */
#include "AppOptions.h"

#include <algorithm>
#include <filesystem>
#include <pugixml.hpp>
#include <system_error>

#include "CommandLine.h"
#include "app/model/PackNames.h"
#include "runtime/core/Limits.h"
#include "runtime/io/RegularFile.h"

namespace fs = std::filesystem;

namespace {

bool holdsContent(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / PackNames::contentFile, ec);
}

// A pack's name is one folder below packs/, never a path.
bool plainName(const std::string& name) {
    // The name is joined to the packs folder, and joining an absolute path would replace that
    // folder altogether. Refusing every slash rules this out, along with names such as "a/../b";
    // "." and ".." hold no slash and are refused by name.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

// Without a packs folder the iterator starts at its end, so the list is simply empty. Entries that
// hold no content file are passed over.
std::vector<AppOptions::Pack> AppOptions::installedPacks() {
    std::vector<Pack> packs;
    std::error_code ec;
    const fs::path folder = fs::path(rt::SdlBackend::ownContentDir()) / "packs";
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (!holdsContent(entry.path())) continue;
        Pack pack{entry.path().filename().string(), ""};
        rt::RegularFile::Read file = rt::RegularFile::read((entry.path() / PackNames::contentFile).string(),
                                                           rt::limits::textFileBytes);
        pugi::xml_document doc;
        // A content file that is too large, unreadable or malformed leaves the language empty, but
        // the pack is still listed.
        if (file.ok && doc.load_buffer(file.data.data(), file.data.size()))
            pack.language = doc.select_node("//Language").node().text().get();
        packs.push_back(pack);
    }
    // Directory order is unspecified; sorting gives the help and error texts the same order on
    // each run.
    std::sort(packs.begin(), packs.end(), [](const Pack& a, const Pack& b) { return a.name < b.name; });
    return packs;
}

AppOptions::AppOptions(const std::vector<std::string>& args) {
    // Makes a callback that stores its value in the given member and refuses an empty one, as in
    // "--data-dir=". It holds a reference, which stays good because the targets are members of
    // this object.
    auto folder = [](std::string& into) {
        return [&into](const std::string& value) {
            into = value;
            return !value.empty();
        };
    };
    auto act = [this](Action action) {
        return [this, action](const std::string&) {
            action_ = action;
            return true;
        };
    };
    auto fullscreen = [this](bool on) {
        return [this, on](const std::string&) {
            options_.fullscreen = on;
            // Records that the command line made a choice, since fullscreen being false could also
            // mean that neither flag was given.
            options_.fullscreenChosen = true;
            return true;
        };
    };
    const std::vector<CommandLine::Option> table = {
        {"--help", "-h", "", act(Action::help), true},
        {"--version", "", "", act(Action::version), true},
        {"--fullscreen", "", "", fullscreen(true)},
        {"--window", "", "", fullscreen(false)},
        {"--verbose", "", "", [this](const std::string&) { return options_.verbose = true; }},
        {"--app-dir", "", "a folder",
         [this](const std::string& value) {
             options_.appDir = value;
             options_.appDirChosen = true;
             return !value.empty();
         }},
        {"--pack", "", "a pack's name", folder(pack_)},
        {"--data-dir", "", "a folder", folder(options_.dataDir)},
    };
    // Callbacks run as the words are read, so with "--window --fullscreen" the last one wins.
    // "--help" ends the reading, so a bad word after it goes unnoticed, while one before it is
    // refused.
    CommandLine line(args, table);
    if (!line.ok()) {
        error_ = line.error();
        action_ = Action::fail;
    } else if (action_ == Action::run && choosePack()) {
        // Help and version never get here, so they work even where no content is installed.
        checkFolders();
    }
}

// True means the folder check may go on, either because no pack was named or because its folder
// was found and put in appDir. Every refusal falls through to the end, which sets the action to
// fail.
bool AppOptions::choosePack() {
    if (pack_.empty()) return true;
    if (!options_.appDir.empty()) {
        error_ = "--app-dir and --pack each name the pack to show: give one";
    } else if (const fs::path dir = fs::path(rt::SdlBackend::ownContentDir()) / "packs" / pack_;
               plainName(pack_) && holdsContent(dir)) {
        options_.appDir = dir.string();
        options_.appDirChosen = true;
        return true;
    } else {
        std::string names;
        // Joins the names with commas and puts none before the first: packs "a" and "b" give "a,
        // b".
        for (const Pack& p : installedPacks()) names += (names.empty() ? "" : ", ") + p.name;
        error_ = "no installed pack " + pack_ + " (installed: " + (names.empty() ? "none" : names) + ")";
    }
    action_ = Action::fail;
    return false;
}

// Settles the content folder first, falling back to the backend's default. appDirChosen is left
// alone, so it stays false for that default.
void AppOptions::checkFolders() {
    std::string appDir = options_.appDir.empty() ? rt::SdlBackend::defaultAppDir() : options_.appDir;
    std::error_code ec;
    if (!holdsContent(appDir)) {
        error_ = appDir + " holds no content (" + PackNames::contentFile + " is missing)";
        action_ = Action::fail;
        return;
    }
    options_.appDir = appDir;
    // An empty data folder means none was given, so nothing is created here and the option stays
    // empty.
    if (options_.dataDir.empty()) return;
    // The store is written there later; a folder that cannot be made is refused now, not then.
    fs::create_directories(options_.dataDir, ec);
    // The folder itself is tested because create_directories also returns false when it already
    // exists, which is no failure.
    if (!fs::is_directory(options_.dataDir, ec)) {
        error_ = "cannot use " + options_.dataDir + " as the data folder" + (ec ? ": " + ec.message() : "");
        action_ = Action::fail;
    }
}

// Each pack gets a line of its own, indented to sit under the option descriptions, with its
// language in brackets when known.
std::string AppOptions::helpText() {
    std::string packs;
    for (const Pack& p : installedPacks())
        packs +=
            "                     " + p.name + (p.language.empty() ? "" : " (" + p.language + ")") + "\n";
    if (packs.empty()) packs = "                     none\n";
    return "Usage: abcplay [OPTION]...\n"
           "ABC Play: the letters of the alphabet for young children, with pictures, speech and games.\n"
           "\n"
           "  --app-dir DIR    show the content pack in DIR (a folder holding Assets/xml/data.xml);\n"
           "                   default: the installed English pack\n"
           "  --pack NAME      show the installed pack NAME instead of the English one; installed:\n" +
           packs +
           "  --data-dir DIR   keep the app's small store in DIR (made if missing);\n"
           "                   default: the per-user data folder, ~/.local/share/abcplay/\n"
           "  --fullscreen     fill the whole display (for this run; the parents' corner keeps a choice)\n"
           "  --window         a portrait window that may be resized, at its size of the last run\n"
           "  --verbose        also print what the app is doing, not only its warnings and errors\n"
           "  -h, --help       show this help and exit\n"
           "  --version        show the version and exit\n"
           "\n"
           "Keys: Escape is the device's back key. It closes an activity (a game asks first). On the\n"
           "menu it exits, but until someone has once agreed to give feedback it first asks for\n"
           "feedback: OK opens the feedback page and stays, Later exits. F11 or Alt+Enter switches\n"
           "fullscreen. A letter key opens that letter on the letter grid and slides, chooses its box\n"
           "in bingo and fires its gun in balloon popping. Holding the menu's logo (after a grown-up\n"
           "check) opens the parents' corner: volumes, mute, language, captions, fullscreen.\n";
}
