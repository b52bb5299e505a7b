// abcplay: the app in a window.

#include <cstdio>
#include <string>
#include <vector>

#include "AppOptions.h"
#include "BuildInfo.h"
#include "app/shell/AppEntry.h"
#include "app/shell/AppInfo.h"
#include "runtime/app/Runtime.h"
#include "runtime/backend/sdl/SdlBackend.h"
#include "runtime/display/Stage.h"

// The exit status is 0 after help, version or a finished run, 2 when the command line or its
// folders are refused, and 1 when the backend cannot start. Options are settled before the backend
// is made, so a refusal opens no window.
int main(int argc, char** argv) {
    AppOptions command(std::vector<std::string>(argv + 1, argv + argc));
    switch (command.action()) {
        case AppOptions::Action::help:
            std::fputs(AppOptions::helpText().c_str(), stdout);
            return 0;
        case AppOptions::Action::version:
            std::printf("abcplay %s\n", rt::build::versionNumber);
            return 0;
        case AppOptions::Action::fail:
            std::fprintf(stderr, "abcplay: %s (try --help)\n", command.error().c_str());
            return 2;
        case AppOptions::Action::run:
            break;
    }

    const rt::AppDescription& app = appDescription();
    rt::SdlBackend backend(app, command.options());
    if (!backend.ok()) {
        std::fprintf(stderr, "abcplay: cannot open a window: %s\n", backend.error().c_str());
        return 1;
    }
    {
        // The inner block ends the runtime while the backend it was built on still exists.
        rt::Runtime runtime(backend, backend.stageWidth(), backend.stageHeight(), app);
        runtime.stage().addChild(createApp());
        backend.run(runtime);
        // Takes the app off the stage while the runtime is still whole, rather than leaving that
        // to the runtime's destructor.
        runtime.stage().removeChildren();
    }
    return 0;
}
