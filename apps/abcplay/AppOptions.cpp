#include "AppOptions.h"

#include <filesystem>
#include <system_error>

#include "CommandLine.h"
#include "app/model/PackNames.h"

namespace fs = std::filesystem;

AppOptions::AppOptions(const std::vector<std::string>& args) {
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
            return true;
        };
    };
    const std::vector<CommandLine::Option> table = {
        {"--help", "-h", "", act(Action::help), true},
        {"--version", "", "", act(Action::version), true},
        {"--fullscreen", "", "", fullscreen(true)},
        {"--window", "", "", fullscreen(false)},
        {"--app-dir", "", "a folder", folder(options_.appDir)},
        {"--data-dir", "", "a folder", folder(options_.dataDir)},
    };
    CommandLine line(args, table);
    if (!line.ok()) {
        error_ = line.error();
        action_ = Action::fail;
    } else if (action_ == Action::run) {
        checkFolders();
    }
}

void AppOptions::checkFolders() {
    std::string appDir = options_.appDir.empty() ? rt::SdlBackend::defaultAppDir() : options_.appDir;
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(appDir) / PackNames::contentFile, ec)) {
        error_ = appDir + " holds no content (" + PackNames::contentFile + " is missing)";
        action_ = Action::fail;
        return;
    }
    options_.appDir = appDir;
    if (options_.dataDir.empty()) return;
    // The store is written there later; a folder that cannot be made is refused now, not then.
    fs::create_directories(options_.dataDir, ec);
    if (!fs::is_directory(options_.dataDir, ec)) {
        error_ = "cannot use " + options_.dataDir + " as the data folder" + (ec ? ": " + ec.message() : "");
        action_ = Action::fail;
    }
}

const char* AppOptions::helpText() {
    return "Usage: abcplay [OPTION]...\n"
           "ABC Play: the letters of the alphabet for young children, with pictures, speech and games.\n"
           "\n"
           "  --app-dir DIR    show the content pack in DIR (a folder holding Assets/xml/data.xml);\n"
           "                   default: the installed English pack\n"
           "  --data-dir DIR   keep the app's small store in DIR (made if missing);\n"
           "                   default: the per-user data folder\n"
           "  --fullscreen     fill the whole display\n"
           "  --window         a portrait window that may be resized (the default)\n"
           "  -h, --help       show this help and exit\n"
           "  --version        show the version and exit\n"
           "\n"
           "Escape is the device's back key: it closes an activity, and on the menu it exits.\n";
}
