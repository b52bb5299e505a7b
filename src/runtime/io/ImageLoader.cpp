#include "runtime/io/ImageLoader.h"

#include <SDL_image.h>

#include <cerrno>
#include <cstring>

#include "runtime/app/Runtime.h"
#include "runtime/app/WorkerPool.h"
#include "runtime/io/AppPath.h"
#include "runtime/render/Image.h"

namespace rt {

void ImageLoader::load(const std::string& relativePath) {
    unsigned generation = ++generation_;
    auto deliver = guard([this, generation](std::shared_ptr<Image> image, const std::string& error) {
        if (generation != generation_) return;
        if (!image) {
            Event failed(Event::IO_ERROR);
            failed.data = error;
            dispatchEvent(failed);
            return;
        }
        image_ = std::move(image);
        dispatchEvent(Event::COMPLETE);
    });
    auto resolved = resolveAppPath(relativePath);
    Runtime::get().workers().submit([resolved, relativePath, deliver]() mutable {
        std::shared_ptr<Image> image;
        std::string error;
        if (!resolved) {
            error = std::string(std::strerror(ENOENT)) + ": " + relativePath;
        } else {
            SDL_Surface* surface = IMG_Load(resolved->c_str());
            if (!surface) {
                const char* why = IMG_GetError();
                error = std::string(why && *why ? why : "Cannot decode") + ": " + relativePath;
            } else {
                image = Image::fromSurface(surface);
                if (!image) error = std::string("Cannot convert picture: ") + relativePath;
            }
            // SDL keeps its error text per thread; workers are not SDL threads, so free it here.
            SDL_TLSCleanup();
        }
        Runtime::get().post([deliver, image, error]() mutable { deliver(image, error); });
    });
}

void ImageLoader::close() {
    ++generation_;
}

}  // namespace rt
