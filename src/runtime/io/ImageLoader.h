#pragma once

#include <memory>
#include <string>

#include "runtime/event/EventDispatcher.h"

namespace rt {

class Image;

// Decodes a bitmap (PNG, JPEG) relative to the app folder on a worker. Dispatches Event::COMPLETE
// (then `image()` holds the picture) or Event::IO_ERROR with the platform's error text in `data`.
class ImageLoader : public EventDispatcher {
public:
    void load(const std::string& relativePath);
    void close();
    const std::shared_ptr<Image>& image() const { return image_; }

private:
    std::shared_ptr<Image> image_;
    unsigned generation_ = 0;
};

}  // namespace rt
