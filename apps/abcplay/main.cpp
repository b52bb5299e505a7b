// abcplay: the app in a window.

#include <cstdio>

#include "app/AppEntry.h"
#include "runtime/app/Runtime.h"
#include "runtime/backend/sdl/SdlBackend.h"
#include "runtime/display/Stage.h"

int main(int, char**) {
    rt::SdlBackend backend;
    if (!backend.ok()) {
        std::fprintf(stderr, "abcplay: cannot open a window: %s\n", backend.error().c_str());
        return 1;
    }
    {
        rt::Runtime runtime(backend, backend.stageWidth(), backend.stageHeight());
        runtime.stage().addChild(createApp());
        backend.run(runtime);
        runtime.stage().removeChildren();
    }
    return 0;
}
