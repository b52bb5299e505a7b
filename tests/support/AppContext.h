#pragma once

#include <string>

namespace rt {
class Runtime;
}

// The app's globals as the shell sets them for its screens: the stage and the screen size (the
// stage's), the content and the current screen's name. Every one of them, and the popping game's
// state, is cleared when the context goes, so that the next test starts clean: declare it before
// the runtime and the screen, so that it goes after them.
class AppContext {
  public:
    AppContext() = default;
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // The runtime's stage as the app's stage, and its size as the screen's.
    void useStage(rt::Runtime& runtime);
    // `content` (a data.xml text), parsed, as the app's content.
    void setContent(const std::string& content);
    void setCurrentView(const std::string& name);
};
