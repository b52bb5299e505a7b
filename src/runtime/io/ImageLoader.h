#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "runtime/event/EventDispatcher.h"

struct SDL_Surface;

namespace rt {

class Image;

// Decodes a bitmap (PNG, JPEG) relative to the app folder on a worker. Dispatches Event::COMPLETE
// (then `image()` holds the picture) or Event::IO_ERROR with the platform's error text in `data`.
class ImageLoader : public EventDispatcher {
  public:
    // The size in stage pixels a picture of the given natural size will be shown at. Called on a
    // worker: a pure function of its arguments and what it holds.
    using ShownSize = std::function<std::pair<double, double>(double naturalW, double naturalH)>;

    // With `share`, a picture of the same file still shown elsewhere (loaded with `share` too) is
    // handed over instead of decoded again: for pictures that several screens show at once.
    // With `shown` (not shared), a picture with more pixels than the screen shows at that size
    // is decoded at that size; else at its natural size on this screen.
    void load(const std::string& relativePath, bool share = false, ShownSize shown = nullptr);
    void close();
    const std::shared_ptr<Image>& image() const { return image_; }

    // Decodes one file (a full path) the way load() does, on the calling thread: only a regular
    // PNG or JPEG within the picture limits. Returns the surface (the caller frees it), or nullptr
    // with the reason in `error`; `refused` tells a file that is there but not taken.
    static SDL_Surface* decodeFile(const std::string& path, std::string& error, bool* refused = nullptr);
    // Decodes one file as load() does for a screen of `scale` pixels per stage pixel (0: at the
    // file's size), `density` file pixels making one stage pixel: a file with more pixels than
    // that screen shows at its natural size (or at `shown`) comes at the shown size, whole pixels
    // covering it, its natural size kept.
    static std::shared_ptr<Image> decodeFor(const std::string& path, int density, double scale,
                                            std::string& error, bool* refused = nullptr,
                                            const ShownSize& shown = nullptr);

  private:
    std::shared_ptr<Image> image_;
    unsigned generation_ = 0;
};

}  // namespace rt
