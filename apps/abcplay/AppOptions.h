#pragma once

#include <string>
#include <vector>

#include "runtime/backend/sdl/SdlBackend.h"

// The app's command line: what to do, the window and folders to do it with, or the one line that
// says why it cannot start. Folders are checked here, before any window opens.
class AppOptions {
  public:
    enum class Action { run, help, version, fail };

    explicit AppOptions(const std::vector<std::string>& args);

    Action action() const { return action_; }
    const rt::SdlBackend::Options& options() const { return options_; }
    const std::string& error() const { return error_; }

    // A pack installed beside the English one, by its folder's name and its content's language.
    struct Pack {
        std::string name, language;
    };
    static std::vector<Pack> installedPacks();
    // Lists the installed packs, so it is made afresh for each call.
    static std::string helpText();

  private:
    void checkFolders();
    bool choosePack();

    std::string pack_;  // --pack NAME
    Action action_ = Action::run;
    rt::SdlBackend::Options options_;
    std::string error_;
};
