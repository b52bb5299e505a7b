#include "CommandLine.h"

#include <filesystem>
#include <system_error>

#include "app/model/PackNames.h"

namespace fs = std::filesystem;

CommandLine::CommandLine(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size() && action_ == Action::run; ++i) {
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        // "--name=value" as well as "--name value".
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            inlineValue = true;
        }
        const bool wantsValue = arg == "--app-dir" || arg == "--data-dir";
        if (inlineValue && !wantsValue) {
            error_ = "option " + arg + " takes no value";
        } else if (arg == "--help" || arg == "-h") {
            action_ = Action::help;
        } else if (arg == "--version") {
            action_ = Action::version;
        } else if (arg == "--fullscreen") {
            options_.fullscreen = true;
        } else if (arg == "--window") {
            options_.fullscreen = false;
        } else if (wantsValue) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    error_ = "option " + arg + " needs a folder";
                } else {
                    value = args[++i];
                }
            }
            if (error_.empty() && value.empty()) error_ = "option " + arg + " needs a folder";
            if (error_.empty()) take(arg, value);
        } else if (!arg.empty() && arg[0] == '-') {
            error_ = "unknown option " + arg;
        } else {
            error_ = "unexpected argument " + arg;
        }
        if (!error_.empty()) action_ = Action::fail;
    }
    if (action_ == Action::run) checkFolders();
}

void CommandLine::take(const std::string& name, const std::string& value) {
    (name == "--app-dir" ? options_.appDir : options_.dataDir) = value;
}

void CommandLine::checkFolders() {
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

const char* CommandLine::helpText() {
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
