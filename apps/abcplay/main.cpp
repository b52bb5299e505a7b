// abcplay: the app in a window.

#include <cstdio>

#include "app/AppEntry.h"
#include "app/AppInfo.h"
#include "runtime/app/Runtime.h"
#include "runtime/backend/sdl/SdlBackend.h"
#include "runtime/display/Stage.h"

int main(int, char**) {
    const rt::AppDescription& app = appDescription();
    rt::SdlBackend backend(app);
    if (!backend.ok()) {
        std::fprintf(stderr, "abcplay: cannot open a window: %s\n", backend.error().c_str());
        return 1;
    }
    {
        rt::Runtime runtime(backend, backend.stageWidth(), backend.stageHeight(), app);
        runtime.stage().addChild(createApp());
        backend.run(runtime);
        runtime.stage().removeChildren();
    }
    return 0;
}
