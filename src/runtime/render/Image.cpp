#include "runtime/render/Image.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <unordered_set>

#include "runtime/core/Limits.h"

namespace rt {

namespace {
// Pictures that hold textures, so a renderer can take its textures back before it dies.
std::mutex registryMutex;
std::unordered_set<const Image*>& registry() {
    static std::unordered_set<const Image*> images;
    return images;
}
// Pictures are made and freed on any thread.
std::atomic<std::size_t> pixelBytes{0}, textureBytes{0};
std::size_t bytesOf(int width, int height) {
    return static_cast<std::size_t>(width) * height * 4;
}
}  // namespace

std::size_t Image::pixelBytesHeld() {
    return pixelBytes;
}
std::size_t Image::textureBytesHeld() {
    return textureBytes;
}

std::shared_ptr<Image> Image::fromSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!converted) return nullptr;
        surface = converted;
    }
    return std::shared_ptr<Image>(new Image(surface));
}

std::shared_ptr<Image> Image::blank(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                    SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, 0);
    return std::shared_ptr<Image>(new Image(s));
}

std::shared_ptr<Image> Image::repeated(const Image& tile, int columns, int rows) {
    if (columns < 1 || rows < 1) return nullptr;
    const std::int64_t w = std::int64_t{tile.width_} * columns, h = std::int64_t{tile.height_} * rows;
    if (w > limits::pictureSide || h > limits::pictureSide || w * h > limits::picturePixels) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, int(w), int(h), 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    const SDL_Surface* in = tile.surface_;
    if (!in) return nullptr;
    const std::size_t rowBytes = std::size_t(tile.width_) * 4;
    for (int y = 0; y < out->h; ++y) {
        const auto* from =
            static_cast<const std::uint8_t*>(in->pixels) + std::size_t(y % tile.height_) * in->pitch;
        auto* to = static_cast<std::uint8_t*>(out->pixels) + std::size_t(y) * out->pitch;
        for (int c = 0; c < columns; ++c) std::memcpy(to + c * rowBytes, from, rowBytes);
    }
    auto image = std::shared_ptr<Image>(new Image(out));
    image->setDensity(tile.density_);
    return image;
}

std::uint64_t Image::freshSerial() {
    // Pictures are made on workers too.
    static std::atomic<std::uint64_t> serial{0};
    return ++serial;
}

Image::Image(SDL_Surface* surface)
    : surface_(surface), width_(surface->w), height_(surface->h), serial_(freshSerial()) {
    pixelBytes += byteSize();
}

Image::~Image() {
    dropTextures();
    if (surface_) pixelBytes -= byteSize();
    SDL_FreeSurface(surface_);
}

void Image::dropTextures() const {
    if (uploads_.empty()) return;
    for (const Upload& u : uploads_) destroy(u);
    uploads_.clear();
    std::lock_guard lock(registryMutex);
    registry().erase(this);
}

SDL_Texture* Image::texture(SDL_Renderer* renderer) const {
    for (const Upload& u : uploads_) {
        if (u.renderer == renderer && u.width == 0) return u.texture;
    }
    if (!surface_) return nullptr;
    return upload(renderer, surface_, 0, 0);
}

SDL_Texture* Image::textureAt(SDL_Renderer* renderer, int width, int height) const {
    if (width == width_ && height == height_) return texture(renderer);
    constexpr int keptSizes = 2;
    int held = 0;
    auto oldest = uploads_.end();
    for (auto u = uploads_.begin(); u != uploads_.end(); ++u) {
        if (u->renderer != renderer || u->width == 0) continue;
        if (u->width == width && u->height == height) {
            u->used = ++uses_;
            return u->texture;
        }
        ++held;
        if (oldest == uploads_.end() || u->used < oldest->used) oldest = u;
    }
    if (!surface_ || width < 1 || height < 1) return nullptr;
    if (held >= keptSizes) {
        destroy(*oldest);
        uploads_.erase(oldest);
    }
    learnOpacity();
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, surface_->format->format);
    if (!scaled) return nullptr;
    SDL_Texture* t = SDL_SoftStretchLinear(surface_, nullptr, scaled, nullptr) == 0
                         ? upload(renderer, scaled, width, height)
                         : nullptr;
    SDL_FreeSurface(scaled);
    return t;
}

void Image::learnOpacity() const {
    if (opaque_ >= 0 || !surface_) return;
    // RGBA32 is R, G, B, A in memory on every machine.
    opaque_ = 1;
    for (int y = 0; y < surface_->h && opaque_; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(surface_->pixels) + std::size_t(y) * surface_->pitch;
        for (int x = 0; x < surface_->w; ++x)
            if (row[x * 4 + 3] != 255) {
                opaque_ = 0;
                break;
            }
    }
}

namespace {
// The tiles of an RGBA32 picture of at least a few tiles, by their alpha.
std::shared_ptr<const Image::Coverage> coverageOf(const SDL_Surface* pixels) {
    using Coverage = Image::Coverage;
    const int side = Coverage::side;
    if (pixels->w < 2 * side || pixels->h < 2 * side || pixels->format->format != SDL_PIXELFORMAT_RGBA32)
        return nullptr;
    auto c = std::make_shared<Coverage>();
    c->columns = (pixels->w + side - 1) / side;
    c->rows = (pixels->h + side - 1) / side;
    std::vector<std::uint8_t> least(std::size_t(c->columns) * c->rows, 255), most(least.size(), 0);
    for (int y = 0; y < pixels->h; ++y) {
        // RGBA32 is R, G, B, A in memory on every machine.
        const auto* row = static_cast<const std::uint8_t*>(pixels->pixels) + std::size_t(y) * pixels->pitch;
        const std::size_t base = std::size_t(y / side) * c->columns;
        for (int x = 0; x < pixels->w; ++x) {
            const std::uint8_t a = row[x * 4 + 3];
            const std::size_t t = base + std::size_t(x / side);
            least[t] = std::min(least[t], a);
            most[t] = std::max(most[t], a);
        }
    }
    c->tiles.resize(least.size());
    for (std::size_t t = 0; t < least.size(); ++t)
        c->tiles[t] = most[t] == 0 ? Coverage::clear : least[t] == 255 ? Coverage::solid : Coverage::partial;
    return c;
}
}  // namespace

bool Image::hasTextureAt(SDL_Renderer* renderer, int width, int height) const {
    if (width == width_ && height == height_) width = height = 0;
    return std::any_of(uploads_.begin(), uploads_.end(), [&](const Upload& u) {
        return u.renderer == renderer && u.width == width && u.height == height;
    });
}

const Image::Coverage* Image::coverage(SDL_Renderer* renderer, int width, int height) const {
    if (width == width_ && height == height_) width = height = 0;
    for (const Upload& u : uploads_)
        if (u.renderer == renderer && u.width == width && u.height == height) return u.coverage.get();
    return nullptr;
}

SDL_Texture* Image::upload(SDL_Renderer* renderer, SDL_Surface* pixels, int width, int height) const {
    learnOpacity();
    // In the channel order of the targets (windows and the offscreen surface are ARGB): SDL's
    // software copies and blends then take their fast paths instead of reordering every pixel.
    // Converted a band of rows at a time: a whole converted copy beside the picture and its
    // texture would be a third screenful of memory at the moment a large picture comes.
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pixels->w, pixels->h);
    if (!t) return nullptr;
    constexpr int bandRows = 64;
    std::vector<std::uint32_t> band(std::size_t(pixels->w) * std::min(bandRows, pixels->h));
    for (int y = 0; y < pixels->h; y += bandRows) {
        const SDL_Rect rows{0, y, pixels->w, std::min(bandRows, pixels->h - y)};
        const auto* from = static_cast<const std::uint8_t*>(pixels->pixels) + std::size_t(y) * pixels->pitch;
        if (SDL_ConvertPixels(rows.w, rows.h, pixels->format->format, from, pixels->pitch,
                              SDL_PIXELFORMAT_ARGB8888, band.data(), rows.w * 4) != 0 ||
            SDL_UpdateTexture(t, &rows, band.data(), rows.w * 4) != 0) {
            SDL_DestroyTexture(t);
            return nullptr;
        }
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    if (uploads_.empty()) {
        std::lock_guard lock(registryMutex);
        registry().insert(this);
    }
    uploads_.push_back({renderer, t, width, height, ++uses_, opaque_ == 1 ? nullptr : coverageOf(pixels)});
    textureBytes += width ? bytesOf(width, height) : byteSize();
    return t;
}

void Image::destroy(const Upload& upload) const {
    SDL_DestroyTexture(upload.texture);
    textureBytes -= upload.width ? bytesOf(upload.width, upload.height) : byteSize();
}

bool Image::keepOnlyTexture(SDL_Renderer* renderer) {
    if (!texture(renderer)) return false;
    pixelBytes -= byteSize();
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    return true;
}

void Image::pixelsChanged() {
    dropTextures();
    opaque_ = -1;
    serial_ = freshSerial();
}

void Image::releaseTextures(SDL_Renderer* renderer) {
    std::vector<const Image*> holders;
    {
        std::lock_guard lock(registryMutex);
        holders.assign(registry().begin(), registry().end());
    }
    for (const Image* image : holders) {
        auto& ups = image->uploads_;
        std::erase_if(ups, [&](const Upload& u) {
            if (u.renderer != renderer) return false;
            image->destroy(u);
            return true;
        });
        if (ups.empty()) {
            std::lock_guard lock(registryMutex);
            registry().erase(image);
        }
    }
}

}  // namespace rt
