#include "runtime/io/ImageLoader.h"

#include <SDL_image.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "runtime/app/Runtime.h"
#include "runtime/app/WorkerPool.h"
#include "runtime/io/AppPath.h"
#include "runtime/render/Image.h"

namespace rt {

namespace {
// "a/b.png" -> "a/b@2x.png" when that file exists, else "".
std::string doubleDensityPath(const std::string& path) {
    auto dot = path.find_last_of('.');
    auto slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string dense = path.substr(0, dot) + "@2x" + path.substr(dot);
    std::error_code ec;
    return std::filesystem::is_regular_file(dense, ec) ? dense : "";
}
}  // namespace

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
    bool useDoubleDensity = Runtime::get().platform().pixelScale() > 1.25;
    Runtime::get().workers().submit([resolved, relativePath, deliver, useDoubleDensity]() mutable {
        std::shared_ptr<Image> image;
        std::string error;
        if (!resolved) {
            error = std::string(std::strerror(ENOENT)) + ": " + relativePath;
        } else {
            // On a dense screen a picture's "@2x" file, where the pack has one, keeps it sharp at
            // the same natural size.
            int density = 1;
            SDL_Surface* surface = nullptr;
            if (useDoubleDensity) {
                std::string dense = doubleDensityPath(*resolved);
                if (!dense.empty()) surface = IMG_Load(dense.c_str());
                if (surface) density = 2;
            }
            if (!surface) surface = IMG_Load(resolved->c_str());
            if (!surface) {
                const char* why = IMG_GetError();
                error = std::string(why && *why ? why : "Cannot decode") + ": " + relativePath;
            } else {
                image = Image::fromSurface(surface);
                if (image) image->setDensity(density);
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
