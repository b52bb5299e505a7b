#include "runtime/io/ImageLoader.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "runtime/core/AppPath.h"
#include "runtime/core/Limits.h"
#include "runtime/core/Platform.h"
#include "runtime/core/Services.h"
#include "runtime/core/WorkerPool.h"
#include "runtime/io/PictureDecoder.h"
#include "runtime/io/RegularFile.h"
#include "runtime/render/Image.h"
#include "runtime/render/ImageHeader.h"

namespace rt {

namespace {

// Pictures loaded to be shared and still shown somewhere, by the files they came from: another
// screen showing the same file (every screen's background) shares the pixels and their uploaded
// copies instead of decoding its own. App thread only.
std::unordered_map<std::string, std::weak_ptr<Image>>& shownPictures() {
    static std::unordered_map<std::string, std::weak_ptr<Image>> pictures;
    return pictures;
}

// A file as it is now: a picture changed on disk is decoded afresh.
std::string fileStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "-";
    return std::to_string(st.st_size) + ':' + std::to_string(st.st_mtim.tv_sec) + '.' +
           std::to_string(st.st_mtim.tv_nsec);
}

// "a/b.png" -> "a/b@2x.png".
std::string doubleDensityPath(const std::string& path) {
    auto dot = path.find_last_of('.');
    auto slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return path.substr(0, dot) + "@2x" + path.substr(dot);
}

struct Decoded {
    SDL_Surface* surface = nullptr;
    std::string error;
    bool refused = false;               // the file is there but is no picture the app takes
    double naturalW = 0, naturalH = 0;  // the file's size in stage pixels
};

// Reads the header before decoding, so that a file claiming a huge size is never allocated. With
// `scale` > 0 (pixels per stage pixel) a picture with more pixels than a screen of that scale
// shows (at its natural size, or at `shown`) is decoded at that size instead: its pixels, and the
// texture the renderer copies one to one, are then the screen's, with no copy of the file's size
// beside. Never larger than the file on either side: what the file has is all there is.
Decoded decode(const std::string& path, int density = 1, double scale = 0,
               const ImageLoader::ShownSize& shown = nullptr) {
    Decoded out;
    RegularFile::Read file = RegularFile::read(path, limits::pictureFileBytes);
    if (!file.ok) {
        out.error = file.error;
        out.refused = file.refused;
        return out;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data.data());
    auto header = ImageHeader::read(bytes, file.data.size(), out.error);
    if (header) out.error = header->oversize();
    if (!header || !out.error.empty()) {
        out.refused = true;
        return out;
    }
    out.naturalW = double(header->width) / density;
    out.naturalH = double(header->height) / density;
    int width = 0, height = 0;
    if (scale > 0) {
        auto [shownW, shownH] =
            shown ? shown(out.naturalW, out.naturalH) : std::pair(out.naturalW, out.naturalH);
        // Whole pixels covering the shown size: the renderer then copies it one to one, and
        // pictures laid edge to edge overlap by a pixel at most instead of leaving gaps.
        auto pixels = [scale](double side, long long file) {
            if (!(side > 0) || !std::isfinite(side)) return file;
            return std::clamp<long long>(std::llround(std::ceil(side * scale - 1e-6)), 1, file);
        };
        const long long w = pixels(shownW, header->width), h = pixels(shownH, header->height);
        if (w < header->width || h < header->height) width = int(w), height = int(h);
    }
    out.surface = decodePicture(bytes, file.data.size(), *header, width, height, out.error, &out.refused);
    return out;
}

}  // namespace

SDL_Surface* ImageLoader::decodeFile(const std::string& path, std::string& error, bool* refused) {
    Decoded decoded = decode(path);
    error = decoded.error;
    if (refused) *refused = decoded.refused;
    return decoded.surface;
}

std::shared_ptr<Image> ImageLoader::decodeFor(const std::string& path, int density, double scale,
                                              std::string& error, bool* refused, const ShownSize& shown) {
    Decoded decoded = decode(path, density, scale, shown);
    error = decoded.error;
    if (refused) *refused = decoded.refused;
    auto image = Image::fromSurface(decoded.surface);
    if (image) image->setNaturalSize(decoded.naturalW, decoded.naturalH);
    if (decoded.surface && !image) error = "Cannot convert picture";
    return image;
}

void ImageLoader::load(const std::string& relativePath, bool share, ShownSize shown) {
    unsigned generation = ++generation_;
    std::string why;
    auto resolved = resolveAppPath(relativePath, &why);
    std::optional<std::string> dense;
    const double scale = Services::current()->platform().pixelScale();
    // On a dense screen a picture's "@2x" file, where the pack has one, keeps it sharp at the
    // same natural size.
    if (scale > 1.25) {
        std::string densePath = doubleDensityPath(relativePath);
        if (!densePath.empty()) dense = resolveAppPath(densePath);
    }
    std::string key;
    if (share && resolved && !shown) {
        key = std::to_string(scale) + '\n' + *resolved + '\n' + fileStamp(*resolved);
        if (dense) key += '\n' + *dense + '\n' + fileStamp(*dense);
    }
    auto deliver =
        guard([this, generation, key](std::shared_ptr<Image> image, const std::string& error, bool refused) {
            if (generation != generation_) return;
            if (!image) {
                if (refused) Services::current()->log("picture refused: " + error);
                Event failed(Event::IO_ERROR);
                failed.data = error;
                dispatchEvent(failed);
                return;
            }
            auto& shown = shownPictures();
            std::erase_if(shown, [](const auto& kv) { return kv.second.expired(); });
            if (!key.empty()) shown[key] = image;
            image_ = std::move(image);
            dispatchEvent(Event::COMPLETE);
        });
    if (auto it = shownPictures().find(key); !key.empty() && it != shownPictures().end()) {
        if (auto image = it->second.lock()) {
            // Delivered later all the same, as a decode would be.
            Services::current()->workers().submit([deliver, image](const Poster& poster) mutable {
                poster.post([deliver, image]() mutable { deliver(image, std::string(), false); });
            });
            return;
        }
    }
    Services::current()->workers().submit(
        [resolved, dense, why, relativePath, scale, shown, deliver](const Poster& poster) mutable {
            std::shared_ptr<Image> image;
            std::string error;
            bool refused = false;
            if (!resolved) {
                refused = !why.empty();
                error = (refused ? why : std::string(std::strerror(ENOENT))) + ": " + relativePath;
            } else {
                if (dense && ::access(dense->c_str(), F_OK) == 0)
                    image = decodeFor(*dense, 2, scale, error, &refused, shown);
                if (!image) image = decodeFor(*resolved, 1, scale, error, &refused, shown);
                if (!image) error += ": " + relativePath;
                // SDL keeps its error text per thread; workers are not SDL threads, so free it here.
                SDL_TLSCleanup();
            }
            poster.post([deliver, image, error, refused]() mutable { deliver(image, error, refused); });
        });
}

void ImageLoader::close() {
    ++generation_;
}

}  // namespace rt
