#include "runtime/render/SvgDocument.h"

#include <SDL.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "runtime/core/Limits.h"
#include "runtime/render/Image.h"

namespace rt {

namespace {

// Pixels of the drawings being rasterized on the workers, kept under about a screenful at
// 1059x1766 (one larger goes alone): librsvg draws a group with a filter or an opacity through a
// surface as large as the picture, so four large drawings at once (a dialog's veil and panel over
// a screen opening) held several screenfuls more for a moment.
class RasterGate {
  public:
    explicit RasterGate(std::int64_t pixels) {
        std::unique_lock lock(mutex_);
        // One alone always passes, however large.
        freed_.wait(lock, [&] { return inFlight_ == 0 || inFlight_ + pixels <= budget; });
        inFlight_ += pixels;
        pixels_ = pixels;
    }
    ~RasterGate() {
        {
            std::lock_guard lock(mutex_);
            inFlight_ -= pixels_;
        }
        freed_.notify_all();
    }
    RasterGate(const RasterGate&) = delete;
    RasterGate& operator=(const RasterGate&) = delete;

  private:
    static constexpr std::int64_t budget = std::int64_t{2} << 20;
    static inline std::mutex mutex_;
    static inline std::condition_variable freed_;
    static inline std::int64_t inFlight_ = 0;
    std::int64_t pixels_ = 0;
};
std::atomic<std::uint64_t> nextId{1};

// cairo's ARGB32 is premultiplied, native-endian; SDL wants straight alpha, so divide the colour
// back out, or semi-transparent edges come out dark.
// Cairo's premultiplied native-endian ARGB to straight RGBA32, in place: each pixel is read
// before its bytes are written.
void unpremultiply(SDL_Surface* pixels) {
    for (int y = 0; y < pixels->h; ++y) {
        auto* row = static_cast<std::uint8_t*>(pixels->pixels) + y * pixels->pitch;
        for (int x = 0; x < pixels->w; ++x) {
            std::uint8_t* out = row + x * 4;
            std::uint32_t p;
            std::memcpy(&p, out, 4);
            std::uint32_t a = p >> 24;
            std::uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            if (a != 0 && a != 255) {
                r = std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
                g = std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
                b = std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
            }
            out[0] = static_cast<std::uint8_t>(r);
            out[1] = static_cast<std::uint8_t>(g);
            out[2] = static_cast<std::uint8_t>(b);
            out[3] = static_cast<std::uint8_t>(a);
        }
    }
}
// How deep elements nest, by a plain scan of the tags (comments, CDATA, declarations and quoted
// attribute values skipped). Stops counting once past `limit`.
int elementDepth(const std::string& text, int limit) {
    int depth = 0, deepest = 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while ((i = text.find('<', i)) != std::string::npos) {
        if (text.compare(i, 4, "<!--") == 0) {
            i = text.find("-->", i + 4);
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            i = text.find("]]>", i + 9);
        } else if (i + 1 < n && (text[i + 1] == '!' || text[i + 1] == '?')) {
            i = text.find('>', i + 2);
        } else if (i + 1 < n && text[i + 1] == '/') {
            --depth;
            i = text.find('>', i + 2);
        } else {
            char quote = 0;
            std::size_t j = i + 1;
            for (; j < n; ++j) {
                if (quote) {
                    if (text[j] == quote) quote = 0;
                } else if (text[j] == '"' || text[j] == '\'') {
                    quote = text[j];
                } else if (text[j] == '>') {
                    break;
                }
            }
            if (j >= n) break;
            if (text[j - 1] != '/') deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
            i = j;
        }
        if (i == std::string::npos) break;
        ++i;
    }
    return deepest;
}

}  // namespace

std::shared_ptr<SvgDocument> SvgDocument::parse(const std::string& text, std::string* error) {
    // The renderer walks the tree recursively; a deep one would overflow a worker's stack.
    if (elementDepth(text, maxDepth) > maxDepth) {
        if (error) *error = "SVG nested deeper than " + std::to_string(maxDepth) + " levels";
        return nullptr;
    }
    if (text.empty()) {
        if (error) *error = "Empty SVG";
        return nullptr;
    }
    GError* err = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &err);
    if (!handle) {
        if (error) {
            *error = err && err->message ? err->message : "SVG parse error";
            // libxml2's messages end in a line break.
            while (!error->empty() && std::isspace(static_cast<unsigned char>(error->back())))
                error->pop_back();
        }
        if (err) g_error_free(err);
        return nullptr;
    }
    auto doc = std::shared_ptr<SvgDocument>(new SvgDocument(handle));
    if (!(doc->width_ > 0 && doc->height_ > 0)) {
        if (error) *error = "SVG has no size";
        return nullptr;
    }
    // Shown at this size the drawing would need a raster no screen can hold.
    if (doc->width_ > limits::pictureSide || doc->height_ > limits::pictureSide ||
        doc->width_ * doc->height_ > double(limits::picturePixels)) {
        if (error)
            *error = "SVG too large (" + std::to_string(std::lround(doc->width_)) + "x" +
                     std::to_string(std::lround(doc->height_)) + "; at most " +
                     std::to_string(limits::pictureSide) + " a side and " +
                     std::to_string(limits::picturePixels >> 20) + " MP)";
        return nullptr;
    }
    return doc;
}

SvgDocument::SvgDocument(RsvgHandle* handle) : handle_(handle), id_(nextId++) {
    rsvg_handle_set_dpi(handle_, 96);
    gdouble w = 0, h = 0;
    gboolean hasW = FALSE, hasH = FALSE, hasViewBox = FALSE;
    RsvgLength lw{}, lh{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle_, &hasW, &lw, &hasH, &lh, &hasViewBox, &viewBox);
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle_, &w, &h) && w > 0 && h > 0) {
        width_ = w, height_ = h;
    } else if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
        width_ = viewBox.width, height_ = viewBox.height;
    } else {
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        RsvgDimensionData dim{};
        rsvg_handle_get_dimensions(handle_, &dim);
        G_GNUC_END_IGNORE_DEPRECATIONS
        width_ = dim.width, height_ = dim.height;
    }
}

SvgDocument::~SvgDocument() {
    g_object_unref(handle_);
}

std::shared_ptr<Image> SvgDocument::rasterize(int pixelWidth, int pixelHeight) const {
    if (pixelWidth <= 0 || pixelHeight <= 0) return nullptr;
    if (pixelWidth > limits::pictureSide || pixelHeight > limits::pictureSide ||
        std::int64_t{pixelWidth} * pixelHeight > limits::picturePixels)
        return nullptr;
    RasterGate gate(std::int64_t{pixelWidth} * pixelHeight);
    // Drawn straight into the picture's own pixels (cleared, as SDL makes them) and converted
    // there: a large drawing is never held twice while it is made.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    if (s->pitch != cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, pixelWidth)) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    cairo_surface_t* cs = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(s->pixels), CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight, s->pitch);
    if (cairo_surface_status(cs) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(cs);
        SDL_FreeSurface(s);
        return nullptr;
    }
    cairo_t* cr = cairo_create(cs);
    // Scale to the full target and render into the intrinsic viewport, so a non-uniform size
    // stretches the picture the way the display object is stretched.
    cairo_scale(cr, pixelWidth / width_, pixelHeight / height_);
    RsvgRectangle viewport{0, 0, width_, height_};
    {
        std::lock_guard lock(mutex_);
        GError* err = nullptr;
        rsvg_handle_render_document(handle_, cr, &viewport, &err);
        if (err) g_error_free(err);
    }
    cairo_destroy(cr);
    cairo_surface_flush(cs);
    cairo_surface_destroy(cs);
    unpremultiply(s);
    return Image::fromSurface(s);
}

}  // namespace rt
