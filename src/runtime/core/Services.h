#pragma once

#include <string>

namespace rt {

class Platform;
class Stage;
class WorkerPool;

// The running runtime as the layers below it see it (loaders, fonts, the renderer, the display tree,
// sounds): the backend's platform, the workers, the stage and the log. The Runtime provides it for
// its lifetime, so those layers never include the runtime itself; without one (a bare unit test)
// there is none.
class Services {
  public:
    // The active services, or null. Safe to read from any thread.
    static Services* current();

    virtual Platform& platform() = 0;
    virtual WorkerPool& workers() = 0;
    virtual Stage& stage() = 0;
    virtual void log(const std::string& line) = 0;
    // Something drawn changed outside the display tree (a raster arrived): the next frame is drawn.
    virtual void redraw() = 0;

  protected:
    ~Services() = default;
    static void setCurrent(Services* services);
};

}  // namespace rt
