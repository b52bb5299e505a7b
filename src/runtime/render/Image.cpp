/*
 * Holds a picture's pixels in an SDL surface and turns them into textures on demand, one entry in
 * uploads_ per renderer and size. Requests go through texture() or textureAt(), which reuse an
 * entry or call upload(); that also records opacity and the tile coverage. The pixels may be freed
 * once a texture exists, and readBack() restores them where the texture is itself memory. A
 * registry of pictures with textures lets releaseTextures() empty them, and must run before a
 * renderer dies. The registry has a mutex and the byte counters are atomic, but uploads_ has no
 * lock of its own.
 */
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
// To be used with registryMutex held. A picture is listed here while its uploads_ is not empty, so
// the code that fills or empties that list keeps the two in step.
std::unordered_set<const Image*>& registry() {
    static std::unordered_set<const Image*> images;
    return images;
}
// Pictures are made and freed on any thread.
std::atomic<std::size_t> pixelBytes{0}, textureBytes{0};
std::size_t bytesOf(int width, int height) {
    // The cast comes first so that the whole product is computed in std::size_t rather than in
    // int.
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
        // The caller has given the surface away, so it is freed here even when the conversion
        // failed.
        SDL_FreeSurface(surface);
        if (!converted) return nullptr;
        surface = converted;
    }
    return std::shared_ptr<Image>(new Image(surface));
}

std::shared_ptr<Image> Image::blank(int width, int height) {
    // Sizes below 1 are raised to 1, so a picture always has at least one pixel.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                    SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, 0);
    return std::shared_ptr<Image>(new Image(s));
}

std::shared_ptr<Image> Image::repeated(const Image& tile, int columns, int rows) {
    if (columns < 1 || rows < 1) return nullptr;
    // Computed in 64 bits, so that a product too large for int is caught by the limits below
    // instead of wrapping around; only then is it narrowed to int.
    const std::int64_t w = std::int64_t{tile.width_} * columns, h = std::int64_t{tile.height_} * rows;
    if (w > limits::pictureSide || h > limits::pictureSide || w * h > limits::picturePixels) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, int(w), int(h), 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    const SDL_Surface* in = tile.surface();  // read back if kept in a texture
    if (!in) return nullptr;
    const std::size_t rowBytes = std::size_t(tile.width_) * 4;
    for (int y = 0; y < out->h; ++y) {
        // Output rows cycle through the tile's rows: with a tile 3 high, row 7 copies row 1. Rows
        // are addressed by pitch, since SDL may pad them beyond rowBytes.
        const auto* from =
            static_cast<const std::uint8_t*>(in->pixels) + std::size_t(y % tile.height_) * in->pitch;
        auto* to = static_cast<std::uint8_t*>(out->pixels) + std::size_t(y) * out->pitch;
        for (int c = 0; c < columns; ++c) std::memcpy(to + c * rowBytes, from, rowBytes);
    }
    auto image = std::shared_ptr<Image>(new Image(out));
    // Scaling the natural size by the same counts keeps the density: a tile of 20 pixels shown as
    // 10, repeated 3 times, has 60 pixels shown as 30.
    image->setNaturalSize(tile.naturalW_ * columns, tile.naturalH_ * rows);
    return image;
}

std::uint64_t Image::freshSerial() {
    // Pictures are made on workers too.
    static std::atomic<std::uint64_t> serial{0};
    // The first serial is 1, so 0 is not handed out unless the 64-bit counter wraps.
    return ++serial;
}

Image::Image(SDL_Surface* surface)
    : surface_(surface),
      width_(surface->w),
      height_(surface->h),
      naturalW_(surface->w),
      naturalH_(surface->h),
      serial_(freshSerial()) {
    // Balanced by freePixels(), which subtracts the same byteSize(); the pixel dimensions must
    // therefore stay as they are after construction.
    pixelBytes += byteSize();
}

void Image::setNaturalSize(double width, double height) {
    // Zero or a negative value resets that side to the pixel size, each side on its own.
    naturalW_ = width > 0 ? width : width_;
    naturalH_ = height > 0 ? height : height_;
}

void Image::setDensity(int density) {
    density = std::max(density, 1);
    // A width of 201 at density 2 gives 100.5: the natural size keeps fractions.
    setNaturalSize(double(width_) / density, double(height_) / density);
}

Image::~Image() {
    // This also takes the picture out of the registry, so no later releaseTextures() finds a
    // pointer to freed memory.
    dropTextures();
    freePixels();
}

void Image::dropTextures() const {
    // Without uploads the picture is not in the registry either, so there is nothing to undo and
    // no lock to take.
    if (uploads_.empty()) return;
    for (const Upload& u : uploads_) destroy(u);
    uploads_.clear();
    std::lock_guard lock(registryMutex);
    registry().erase(this);
}

SDL_Texture* Image::texture(SDL_Renderer* renderer) const {
    for (const Upload& u : uploads_) {
        // Width 0 marks the copy at the picture's own size; scaled copies are passed over.
        if (u.renderer == renderer && u.width == 0) return u.texture;
    }
    // Fails when keepOnlyTexture() gave the pixels up and this renderer has no full-size copy.
    if (!surface_ && !readBack()) return nullptr;
    return upload(renderer, 0, 0);
}

SDL_Texture* Image::textureAt(SDL_Renderer* renderer, int width, int height) const {
    // The full size has its entry under width 0, so it is sent there rather than stored a second
    // time as a scaled copy.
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
        // The copy with the lowest use number is the one to give up: with sizes 100 (used 5) and
        // 101 (used 7) held, a request for size 102 replaces 100.
        if (oldest == uploads_.end() || u->used < oldest->used) oldest = u;
    }
    // readBack() leaves uploads_ alone, so `oldest` still points at its entry afterwards.
    if (width < 1 || height < 1 || (!surface_ && !readBack())) return nullptr;
    if (held >= keptSizes) {
        destroy(*oldest);
        uploads_.erase(oldest);
    }
    return upload(renderer, width, height);
}

void Image::learnOpacity() const {
    // The value is -1 while unknown, then 0 or 1. Without pixels it stays unknown and opaque()
    // answers false; once found, it outlives the pixels.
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
using Coverage = Image::Coverage;

// Each tile's least and most alpha, gathered row by row, then told apart as clear, solid or partly
// covered. Pictures under a few tiles are not worth it.
class CoverageBuilder {
  public:
    // Under 64 pixels on either side no map is made and wanted() is false; note() must not be
    // called then. Sizes round up to whole tiles: a width of 100 gives (100 + 31) / 32 = 4
    // columns.
    CoverageBuilder(int w, int h) {
        constexpr int side = Coverage::side;
        if (w < 2 * side || h < 2 * side) return;
        coverage_ = std::make_shared<Coverage>();
        coverage_->columns = (w + side - 1) / side;
        coverage_->rows = (h + side - 1) / side;
        // Starting from the opposite extremes lets the first noted values replace both.
        least_.assign(std::size_t(coverage_->columns) * coverage_->rows, 255);
        most_.assign(least_.size(), 0);
    }
    bool wanted() const { return coverage_ != nullptr; }
    void note(int row, int column, std::uint8_t least, std::uint8_t most) {
        // `row` is a pixel row but `column` is already a tile column: with 4 columns, row 40 and
        // column 2 give 1 * 4 + 2 = 6.
        const std::size_t t = std::size_t(row / Coverage::side) * coverage_->columns + std::size_t(column);
        least_[t] = std::min(least_[t], least);
        most_[t] = std::max(most_[t], most);
    }
    std::shared_ptr<const Coverage> finish() {
        if (!coverage_) return nullptr;
        coverage_->tiles.resize(least_.size());
        for (std::size_t t = 0; t < least_.size(); ++t)
            coverage_->tiles[t] = most_[t] == 0      ? Coverage::clear
                                  : least_[t] == 255 ? Coverage::solid
                                                     : Coverage::partial;
        // The map moves out, so the builder is spent and wanted() turns false.
        return std::move(coverage_);
    }

  private:
    std::shared_ptr<Coverage> coverage_;
    std::vector<std::uint8_t> least_, most_;
};

// The tiles of an RGBA32 picture, by their alpha.
std::shared_ptr<const Coverage> coverageOf(const SDL_Surface* pixels) {
    CoverageBuilder c(pixels->w, pixels->h);
    if (!c.wanted() || pixels->format->format != SDL_PIXELFORMAT_RGBA32) return nullptr;
    constexpr int side = Coverage::side;
    for (int y = 0; y < pixels->h; ++y) {
        // RGBA32 is R, G, B, A in memory on every machine.
        const auto* row = static_cast<const std::uint8_t*>(pixels->pixels) + std::size_t(y) * pixels->pitch;
        for (int x0 = 0, column = 0; x0 < pixels->w; x0 += side, ++column) {
            std::uint8_t least = 255, most = 0;
            // The last tile of a row may be narrower than the others, so it ends at the picture's
            // edge.
            for (int x = x0; x < std::min(pixels->w, x0 + side); ++x) {
                least = std::min(least, row[x * 4 + 3]);
                most = std::max(most, row[x * 4 + 3]);
            }
            c.note(y, column, least, most);
        }
    }
    return c.finish();
}

// RGBA32 rows into ARGB8888 ones on a little-endian machine, where both are 32-bit words and the
// change swaps red and blue; `from` may be `to`. Notes the tiles' alpha in `coverage` on the way.
void toTargetOrder(const std::uint8_t* from, int fromPitch, std::uint8_t* to, int toPitch, int w, int h,
                   CoverageBuilder& coverage) {
    constexpr int side = Coverage::side;
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(from + std::size_t(y) * fromPitch);
        auto* out = reinterpret_cast<std::uint32_t*>(to + std::size_t(y) * toPitch);
        for (int x0 = 0, column = 0; x0 < w; x0 += side, ++column) {
            const int x1 = std::min(w, x0 + side);
            std::uint8_t least = 255, most = 0;
            for (int x = x0; x < x1; ++x) {
                // Each word is read before its place is written, which is what allows `from` and
                // `to` to be the same memory.
                const std::uint32_t v = in[x];
                const auto a = std::uint8_t(v >> 24);
                least = std::min(least, a);
                most = std::max(most, a);
                // Alpha and green stay in place: 0xff332211 becomes 0xff112233. Applying it twice
                // gives the first word back, so readBack() uses the same function.
                out[x] = (v & 0xff00ff00u) | ((v & 0xffu) << 16) | ((v >> 16) & 0xffu);
            }
            if (coverage.wanted()) coverage.note(y, column, least, most);
        }
    }
}

bool isSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // A renderer that cannot be queried counts as not software and gets the ordinary upload.
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}
}  // namespace

bool Image::hasTextureAt(SDL_Renderer* renderer, int width, int height) const {
    // The full size is stored as 0 x 0, so the question is put in the same terms.
    if (width == width_ && height == height_) width = height = 0;
    return std::any_of(uploads_.begin(), uploads_.end(), [&](const Upload& u) {
        return u.renderer == renderer && u.width == width && u.height == height;
    });
}

bool Image::uploadedFor(SDL_Renderer* renderer) const {
    return std::any_of(uploads_.begin(), uploads_.end(),
                       [&](const Upload& u) { return u.renderer == renderer; });
}

const Image::Coverage* Image::coverage(SDL_Renderer* renderer, int width, int height) const {
    if (width == width_ && height == height_) width = height = 0;
    // The pointer belongs to the upload's entry and is good only until that texture is dropped or
    // replaced.
    for (const Upload& u : uploads_)
        if (u.renderer == renderer && u.width == width && u.height == height) return u.coverage.get();
    return nullptr;
}

SDL_Texture* Image::upload(SDL_Renderer* renderer, int width, int height) const {
    // Needs surface_, which both callers make sure of. Opacity is learned first because it decides
    // below whether a coverage map is worth building.
    learnOpacity();
    const int w = width ? width : width_, h = height ? height : height_;
    // In the channel order of the targets (windows and the offscreen surface are ARGB): SDL's
    // software copies and blends then take their fast paths instead of reordering every pixel.
    // A software renderer's texture is pixels in memory that can be written in place: the picture
    // is scaled straight into it and put in that order there, with no copy on the way (each a
    // picture's worth of memory to fill and free at the moment it comes).
    const bool inPlace = SDL_BYTEORDER == SDL_LIL_ENDIAN &&
                         surface_->format->format == SDL_PIXELFORMAT_RGBA32 && isSoftware(renderer);
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                          inPlace ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    // An opaque picture is copied without blending as a whole, so it needs no tile map.
    const bool wantCoverage = opaque_ != 1;
    std::shared_ptr<const Coverage> coverage;
    bool done = false;
    if (inPlace) {
        void* to = nullptr;
        int pitch = 0;
        // If the lock fails, `done` stays false and the texture is destroyed below.
        if (SDL_LockTexture(t, nullptr, &to, &pitch) == 0) {
            const auto* from = static_cast<const std::uint8_t*>(surface_->pixels);
            int fromPitch = surface_->pitch;
            done = true;
            if (width) {
                // Scaled into the texture as RGBA, then reordered where it lies.
                SDL_Surface* into =
                    SDL_CreateRGBSurfaceWithFormatFrom(to, w, h, 32, pitch, SDL_PIXELFORMAT_RGBA32);
                done = into && SDL_SoftStretchLinear(surface_, nullptr, into, nullptr) == 0;
                // `into` only borrows the locked texture memory, so freeing it leaves the scaled
                // pixels where they are for the reordering.
                SDL_FreeSurface(into);
                from = static_cast<const std::uint8_t*>(to);
                fromPitch = pitch;
            }
            if (done) {
                // A size of 0 x 0 makes a builder that wants nothing, so the reordering runs
                // without gathering alpha.
                CoverageBuilder c(wantCoverage ? w : 0, wantCoverage ? h : 0);
                toTargetOrder(from, fromPitch, static_cast<std::uint8_t*>(to), pitch, w, h, c);
                coverage = c.finish();
            }
            SDL_UnlockTexture(t);
        }
    } else {
        SDL_Surface* scaled = nullptr;
        const SDL_Surface* pixels = surface_;
        if (width) {
            scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, surface_->format->format);
            // If scaling fails, `pixels` stays the unscaled surface; its size then differs from w
            // x h, and the check below turns the upload down.
            if (scaled && SDL_SoftStretchLinear(surface_, nullptr, scaled, nullptr) == 0) pixels = scaled;
        }
        // Converted a band of rows at a time: a whole converted copy beside the picture and its
        // texture would be a third screenful of memory at the moment a large picture comes.
        if (pixels->w == w && pixels->h == h) {
            constexpr int bandRows = 64;
            std::vector<std::uint32_t> band(std::size_t(w) * std::min(bandRows, h));
            done = true;
            for (int y = 0; y < h && done; y += bandRows) {
                // The last band is cut to what is left: 150 rows go as 64, 64 and 22.
                const SDL_Rect rows{0, y, w, std::min(bandRows, h - y)};
                const auto* from =
                    static_cast<const std::uint8_t*>(pixels->pixels) + std::size_t(y) * pixels->pitch;
                done = SDL_ConvertPixels(rows.w, rows.h, pixels->format->format, from, pixels->pitch,
                                         SDL_PIXELFORMAT_ARGB8888, band.data(), rows.w * 4) == 0 &&
                       SDL_UpdateTexture(t, &rows, band.data(), rows.w * 4) == 0;
            }
            if (done && wantCoverage) coverage = coverageOf(pixels);
        }
        SDL_FreeSurface(scaled);
    }
    // A half-filled texture is not kept: it is neither listed nor counted.
    if (!done) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    // Must be tested before the push below, since the first entry is what puts the picture in the
    // registry.
    if (uploads_.empty()) {
        std::lock_guard lock(registryMutex);
        registry().insert(this);
    }
    uploads_.push_back({renderer, t, width, height, ++uses_, std::move(coverage), inPlace});
    // destroy() subtracts by the same rule, so the total returns to where it was.
    textureBytes += width ? bytesOf(width, height) : byteSize();
    return t;
}

void Image::destroy(const Upload& upload) const {
    SDL_DestroyTexture(upload.texture);
    textureBytes -= upload.width ? bytesOf(upload.width, upload.height) : byteSize();
}

void Image::freePixels() const {
    if (!surface_) return;
    // Reached only while a surface is held, so a second call does not subtract twice.
    pixelBytes -= byteSize();
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

bool Image::keepOnlyTexture(SDL_Renderer* renderer) {
    // The texture must exist before the pixels go. pixelsInTexture_ stays false when they were in
    // memory, so readBack() cannot restore them and surface() gives null from then on.
    if (!texture(renderer)) return false;
    freePixels();
    return true;
}

bool Image::keepPixelsInTexture(SDL_Renderer* renderer) const {
    if (!surface_ || !texture(renderer)) return false;
    // Only a full-size copy in memory will do, as a scaled one could not return the original
    // pixels. When there is none, the texture just made stays in use beside the pixels.
    const bool kept = std::any_of(uploads_.begin(), uploads_.end(), [&](const Upload& u) {
        return u.renderer == renderer && u.width == 0 && u.inMemory;
    });
    if (!kept) return false;
    freePixels();
    pixelsInTexture_ = true;
    return true;
}

bool Image::readBack() const {
    if (surface_) return true;
    if (!pixelsInTexture_) return false;
    const auto from = std::find_if(uploads_.begin(), uploads_.end(),
                                   [](const Upload& u) { return u.width == 0 && u.inMemory; });
    if (from == uploads_.end()) return false;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return false;
    void* pixels = nullptr;
    int pitch = 0;
    // On failure the flag stays set, so a later call can try again.
    if (SDL_LockTexture(from->texture, nullptr, &pixels, &pitch) != 0) {
        SDL_FreeSurface(out);
        return false;
    }
    // ARGB8888 words back to RGBA32 ones: the same swap of red and blue.
    CoverageBuilder none(0, 0);
    toTargetOrder(static_cast<const std::uint8_t*>(pixels), pitch, static_cast<std::uint8_t*>(out->pixels),
                  out->pitch, width_, height_, none);
    SDL_UnlockTexture(from->texture);
    surface_ = out;
    // The texture stays in uploads_ and in use; the pixels now exist twice and are counted in both
    // totals until one is freed.
    pixelsInTexture_ = false;
    pixelBytes += byteSize();
    return true;
}

void Image::pixelsChanged() {
    // Full-size and scaled copies go alike, for every renderer, and opacity returns to unknown, so
    // the next use derives both from the new pixels.
    dropTextures();
    opaque_ = -1;
    serial_ = freshSerial();
}

void Image::releaseTextures(SDL_Renderer* renderer) {
    std::vector<const Image*> holders;
    {
        // Work from a copy of the list: the loop removes entries from the registry and locks the
        // mutex again, which would deadlock if it were still held here.
        std::lock_guard lock(registryMutex);
        holders.assign(registry().begin(), registry().end());
    }
    for (const Image* image : holders) {
        // Pixels kept in this renderer's texture come back out before it goes.
        image->readBack();
        auto& ups = image->uploads_;
        std::erase_if(ups, [&](const Upload& u) {
            if (u.renderer != renderer) return false;
            // Destroyed while the entry still has its sizes, which destroy() needs for the byte
            // count.
            image->destroy(u);
            return true;
        });
        // A picture that another renderer also draws keeps its entries for it and stays
        // registered.
        if (ups.empty()) {
            std::lock_guard lock(registryMutex);
            registry().erase(image);
        }
    }
}

}  // namespace rt
