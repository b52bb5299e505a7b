#include "runtime/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/core/Services.h"
#include "runtime/core/WorkerPool.h"
#include "runtime/render/Image.h"
#include "runtime/render/Layer.h"
#include "runtime/render/SvgDocument.h"
#include "runtime/render/TextSource.h"
#include "runtime/text/FontLibrary.h"
#include "runtime/text/TextLayout.h"

namespace rt {

namespace {
constexpr int maxRasterSide = 4096;
constexpr std::size_t rasterScreens = 3;
// A raster none of this many frames drew goes, whatever the budget (half a minute of drawing at
// the display's rate, longer on a still screen): the screens a child left a while ago are drawn
// afresh if they come back.
constexpr std::uint64_t rasterUnseenFrames = 1800;

Color multiply(Color c, Color tint) {
    auto ch = [](Color v, int shift) { return (v >> shift) & 0xff; };
    Color r = ch(c, 16) * ch(tint, 16) / 255, g = ch(c, 8) * ch(tint, 8) / 255,
          b = ch(c, 0) * ch(tint, 0) / 255;
    return (r << 16) | (g << 8) | b;
}

Uint8 byte(double v) {
    return static_cast<Uint8>(std::clamp(std::lround(v * 255), 0L, 255L));
}

SDL_Color sdlColor(Color c, double alpha) {
    return {static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c), byte(alpha)};
}

// Past this share of the viewport changed, a frame is drawn whole: one pass costs less than
// several clipped ones.
constexpr double wholeShare = 0.7;

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}
std::uint64_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
std::uint64_t bitsOf(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}
PixelRect around(float x0, float y0, float x1, float y1, int margin) {
    const int l = int(std::floor(std::min(x0, x1))) - margin, t = int(std::floor(std::min(y0, y1))) - margin;
    const int r = int(std::ceil(std::max(x0, x1))) + margin, b = int(std::ceil(std::max(y0, y1))) + margin;
    return {l, t, r - l, b - t};
}
PixelRect pixels(const SDL_Rect& r) {
    return {r.x, r.y, r.w, r.h};
}

// The outline of a rectangle, with rounded corners when `radius` > 0.
std::vector<Point> outline(const Rect& r, double radius) {
    radius = std::min({radius, r.w / 2, r.h / 2});
    if (radius <= 0) return {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    constexpr int steps = 6;
    std::vector<Point> pts;
    const Point centres[4] = {{r.x + r.w - radius, r.y + radius},
                              {r.x + r.w - radius, r.y + r.h - radius},
                              {r.x + radius, r.y + r.h - radius},
                              {r.x + radius, r.y + radius}};
    for (int corner = 0; corner < 4; ++corner) {
        double start = (corner - 1) * std::numbers::pi / 2;
        for (int i = 0; i <= steps; ++i) {
            double t = start + i * (std::numbers::pi / 2) / steps;
            pts.push_back(
                {centres[corner].x + radius * std::cos(t), centres[corner].y + radius * std::sin(t)});
        }
    }
    return pts;
}
}  // namespace

struct SdlRenderer::Rasters {
    struct Entry {
        std::uint64_t doc;
        std::weak_ptr<SvgDocument> alive;
        int w, h;
        std::shared_ptr<Image> image;
        std::uint64_t used;
        std::uint64_t seenFrame = 0;  // the last frame that drew it
    };
    std::vector<Entry> entries;
    std::unordered_set<std::uint64_t> pending;
    std::size_t bytes = 0;
    std::size_t pendingBytes = 0;  // of the rasters on the way: room is made before they come
    std::size_t budget = std::size_t{128} << 20;
    bool budgetGiven = false;  // else sized from the target's pixels
    std::uint64_t useClock = 0;
    std::uint64_t frameStart = 0;  // the clock when the frame began
    std::uint64_t frame = 0;       // the frame being drawn

    // A raster of about the wanted size, else the nearest one of the document (or nullptr).
    Entry* find(std::uint64_t doc, int w, int h, bool& exact) {
        Entry* best = nullptr;
        double bestScore = 0;
        for (Entry& e : entries) {
            if (e.doc != doc) continue;
            double score = std::abs(std::log(double(e.w) / w)) + std::abs(std::log(double(e.h) / h));
            if (!best || score < bestScore) best = &e, bestScore = score;
        }
        exact = best && std::abs(best->w - w) <= std::max(1, w / 50) &&
                std::abs(best->h - h) <= std::max(1, h / 50);
        if (best) best->used = ++useClock, best->seenFrame = frame;
        return best;
    }

    void erase(std::uint64_t doc, int w, int h) {
        std::erase_if(entries, [&](const Entry& e) {
            bool drop = e.doc == doc && e.w == w && e.h == h;
            if (drop) bytes -= e.image->byteSize();
            return drop;
        });
    }

    void insert(const std::shared_ptr<SvgDocument>& doc, int w, int h, std::shared_ptr<Image> image) {
        std::erase_if(entries, [&](const Entry& e) {
            bool drop = e.alive.expired() || (e.doc == doc->id() && e.w == w && e.h == h);
            if (drop) bytes -= e.image->byteSize();
            return drop;
        });
        bytes += image->byteSize();
        entries.push_back({doc->id(), doc, w, h, std::move(image), ++useClock, frame});
        trim();
    }

    // The least recently drawn go first, but never one the last frame drew: it would only be asked
    // for again at once, and a screen whose drawings outgrow the budget would rasterize them over
    // and over. Those stay over the budget until a frame passes without them.
    void trim() {
        std::erase_if(entries, [this](const Entry& e) {
            const bool drop =
                e.alive.expired() || (e.used <= frameStart && frame > e.seenFrame + rasterUnseenFrames);
            if (drop) bytes -= e.image->byteSize();
            return drop;
        });
        while (bytes + pendingBytes > budget) {
            auto oldest = std::min_element(entries.begin(), entries.end(),
                                           [](const Entry& a, const Entry& b) { return a.used < b.used; });
            if (oldest == entries.end() || oldest->used > frameStart) break;
            bytes -= oldest->image->byteSize();
            entries.erase(oldest);
        }
    }
};

struct SdlRenderer::Texts {
    struct Entry {
        std::weak_ptr<void> alive;
        std::string key;
        std::shared_ptr<Image> image;
        double k = 1;  // stage pixels per picture pixel
        int lastLineWidth = 0, lines = 0, lineSkip = 0, lineHeight = 0;
        int ring = 0;  // picture pixels of outline around the glyphs
    };
    std::unordered_map<const TextSource*, Entry> entries;

    // Once a frame: the pictures of fields gone (a screen closed) go with them.
    void sweep() {
        std::erase_if(entries, [](const auto& kv) { return kv.second.alive.expired(); });
    }
};

// One fill or copy of a frame, as recorded and as run.
struct SdlRenderer::Command {
    enum class Kind : std::uint8_t { fill, fillF, geometry, copy, copyEx };
    Kind kind = Kind::fill;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_Color color{255, 255, 255, 255};  // the fill's colour, or the texture's colour and alpha mods
    bool whole = false;                   // a fill of the whole viewport
    // Drawn clipped, it gives inside the clip exactly what it gives unclipped (a scaled or
    // rotated copy may sample its picture differently).
    bool clipsExactly = true;
    std::shared_ptr<const Image> image;  // the picture copied, its texture fetched when run
    int texW = 0, texH = 0;              // of its copy scaled once; 0: the picture as it is
    bool nearest = false;                // scaled from the nearest pixel rather than smoothly
    SDL_Texture* texture = nullptr;      // a composed layer's, when there is no `image`
    std::uint64_t source = 0;            // what the texture shows; never reused
    SDL_Rect src{};                      // the part of the texture copied; empty: all of it
    SDL_Rect rect{};
    SDL_FRect frect{};
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    PixelRect bounds;  // every pixel it may touch, in the viewport
    std::uint64_t hash = 0;

    void seal(const SDL_Rect& view) {
        switch (kind) {
            case Kind::fill:
                bounds = whole ? PixelRect{0, 0, view.w, view.h} : pixels(rect);
                break;
            case Kind::fillF:
                bounds = around(frect.x, frect.y, frect.x + frect.w, frect.y + frect.h, 1);
                break;
            case Kind::copy:
                bounds = pixels(rect);
                break;
            case Kind::copyEx: {
                // Any turn of the rectangle stays within the circle around it.
                const float cx = frect.x + frect.w / 2, cy = frect.y + frect.h / 2;
                const float r = std::hypot(frect.w, frect.h) / 2;
                bounds = around(cx - r, cy - r, cx + r, cy + r, 2);
                break;
            }
            case Kind::geometry: {
                float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                for (std::size_t i = 0; i < vertices.size(); ++i) {
                    const SDL_FPoint& p = vertices[i].position;
                    if (i == 0 || p.x < x0) x0 = p.x;
                    if (i == 0 || p.y < y0) y0 = p.y;
                    if (i == 0 || p.x > x1) x1 = p.x;
                    if (i == 0 || p.y > y1) y1 = p.y;
                }
                bounds = around(x0, y0, x1, y1, 1);
                break;
            }
        }
        std::uint64_t h = mix(std::uint64_t(kind), std::uint64_t(blend));
        h = mix(h, (std::uint64_t(color.r) << 24) | (color.g << 16) | (color.b << 8) | color.a);
        h = mix(h, mix(source, std::uint64_t(whole)));
        h = mix(h, mix(std::uint64_t(texW), std::uint64_t(texH) << 1 | std::uint64_t(nearest)));
        h = mix(h, mix(std::uint64_t(std::uint32_t(rect.x)) << 32 | std::uint32_t(rect.y),
                       std::uint64_t(std::uint32_t(rect.w)) << 32 | std::uint32_t(rect.h)));
        h = mix(h, mix(bitsOf(frect.x) << 32 | bitsOf(frect.y), bitsOf(frect.w) << 32 | bitsOf(frect.h)));
        h = mix(h, mix(bitsOf(angle), std::uint64_t(flip)));
        h = mix(h, mix(std::uint64_t(std::uint32_t(src.x)) << 32 | std::uint32_t(src.y),
                       std::uint64_t(std::uint32_t(src.w)) << 32 | std::uint32_t(src.h)));
        for (const SDL_Vertex& v : vertices) {
            h = mix(h, bitsOf(v.position.x) << 32 | bitsOf(v.position.y));
            h = mix(h, bitsOf(v.tex_coord.x) << 32 | bitsOf(v.tex_coord.y));
            h = mix(h, (std::uint64_t(v.color.r) << 24) | (v.color.g << 16) | (v.color.b << 8) | v.color.a);
        }
        for (int i : indices) h = mix(h, std::uint64_t(std::uint32_t(i)));
        hash = h;
    }

    bool sameAs(const Command& o) const {
        auto sameColor = [](SDL_Color a, SDL_Color b) {
            return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
        };
        auto sameVertex = [&](const SDL_Vertex& a, const SDL_Vertex& b) {
            return a.position.x == b.position.x && a.position.y == b.position.y &&
                   a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y &&
                   sameColor(a.color, b.color);
        };
        return hash == o.hash && kind == o.kind && blend == o.blend && sameColor(color, o.color) &&
               whole == o.whole && source == o.source && texW == o.texW && texH == o.texH &&
               nearest == o.nearest && rect.x == o.rect.x && rect.y == o.rect.y && rect.w == o.rect.w &&
               rect.h == o.rect.h && src.x == o.src.x && src.y == o.src.y && src.w == o.src.w &&
               src.h == o.src.h && frect.x == o.frect.x && frect.y == o.frect.y && frect.w == o.frect.w &&
               frect.h == o.frect.h && angle == o.angle && flip == o.flip && indices == o.indices &&
               std::equal(vertices.begin(), vertices.end(), o.vertices.begin(), o.vertices.end(), sameVertex);
    }
};

// The frame being recorded, the one before it (to compare with) and what was drawn.
struct SdlRenderer::Frame {
    bool recording = false;
    int composing = 0;     // layers being composed now: what they draw goes to their textures at once
    bool tracing = false;  // while composing: only note what would be drawn, in `traced`
    std::uint64_t traced = 0;
    bool tracking = false;
    bool invalidated = true;
    std::vector<Command> commands, previous;
    SDL_Rect view{}, previousView{};
    int outW = 0, outH = 0;
    std::vector<PixelRect> damage;
    bool whole = true;
    // What was shown at which size (a key of both) in which frame, for sizeHolds().
    std::unordered_map<std::uint64_t, std::uint64_t> shown;
    std::uint64_t number = 0;
    bool waiting = false;  // a drawing waits for its size to hold
};

// Turned pictures, each turned once into a texture of its own: SDL's software renderer turns a
// picture at every copy, through temporary surfaces. Wheels and the like turn through a few
// angles again and again.
struct SdlRenderer::Turns {
    struct Entry {
        std::uint64_t image;  // its serial
        int w, h, flip;
        double angle;
        SDL_Texture* texture;
        int side;
        std::uint64_t serial, frame;
    };
    std::vector<Entry> entries;
    std::uint64_t frame = 0;
    static constexpr std::size_t most = 48;
    // Kept for a second or so unused: a turn comes round again within that.
    static constexpr std::uint64_t keptFrames = 90;

    ~Turns() {
        for (Entry& e : entries) SDL_DestroyTexture(e.texture);
    }
    void sweep() {
        ++frame;
        std::erase_if(entries, [this](Entry& e) {
            const bool drop = e.frame + keptFrames < frame;
            if (drop) SDL_DestroyTexture(e.texture);
            return drop;
        });
    }
    Entry* find(std::uint64_t image, int w, int h, double angle, int flip) {
        for (Entry& e : entries)
            if (e.image == image && e.w == w && e.h == h && e.angle == angle && e.flip == flip) {
                e.frame = frame;
                return &e;
            }
        return nullptr;
    }
    void add(Entry e) {
        if (entries.size() >= most) {
            auto oldest = std::min_element(entries.begin(), entries.end(),
                                           [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
            SDL_DestroyTexture(oldest->texture);
            entries.erase(oldest);
        }
        entries.push_back(e);
    }
};

// Still layers composed into one texture each, at the pixels they cover in the target.
struct SdlRenderer::Layers {
    struct Entry {
        std::uint64_t key = 0;
        Matrix matrix;
        std::optional<Color> tint;
        double alpha = 1;
        SDL_Rect area{};
        // Shared by layers that show the same (every screen's tiled background).
        std::shared_ptr<SDL_Texture> texture;
        std::uint64_t content = 0;  // what was drawn into it, 0 while a drawing inside is on its way
        bool opaque = false;
        std::uint64_t frame = 0;
        std::uint64_t serial = 0;  // of this composition
    };
    std::unordered_map<const Layer*, Entry> entries;
    std::uint64_t frame = 0;

    // A layer not drawn in the last few frames is gone or hidden: its texture goes.
    void sweep() {
        ++frame;
        std::erase_if(entries, [this](auto& kv) { return kv.second.frame + 3 < frame; });
    }
    const Entry* twin(const Layer* of, std::uint64_t content, const SDL_Rect& area) const {
        for (const auto& [layer, e] : entries)
            if (layer != of && e.texture && e.content == content && e.area.x == area.x &&
                e.area.y == area.y && e.area.w == area.w && e.area.h == area.h)
                return &e;
        return nullptr;
    }
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, double scale)
    : renderer_(renderer),
      scale_(scale),
      rasters_(std::make_shared<Rasters>()),
      texts_(std::make_unique<Texts>()),
      layers_(std::make_unique<Layers>()),
      frame_(std::make_unique<Frame>()),
      turns_(std::make_unique<Turns>()) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    frame_->tracking = software_;
}

SdlRenderer::~SdlRenderer() {
    frame_.reset();
    turns_.reset();
    layers_.reset();
    Image::releaseTextures(renderer_);
}

unsigned SdlRenderer::cachedLayers() const {
    return static_cast<unsigned>(layers_->entries.size());
}
std::size_t SdlRenderer::layerBytes() const {
    std::size_t bytes = 0;
    std::unordered_set<const SDL_Texture*> counted;
    for (const auto& [layer, e] : layers_->entries)
        if (e.texture && counted.insert(e.texture.get()).second)
            bytes += std::size_t(e.area.w) * e.area.h * 4;
    return bytes;
}

bool SdlRenderer::drawCached(const Layer& layer, const DrawState& state) {
    // Inside a layer being composed, a layer is drawn one by one.
    if (frame_->composing > 0 || !SDL_RenderTargetSupported(renderer_) || SDL_GetRenderTarget(renderer_))
        return false;
    const Matrix m = Matrix{scale_, 0, 0, scale_, 0, 0} * state.matrix;
    // Only an upright, unrotated layer maps its picture one to one onto the target's pixels.
    if (m.b != 0 || m.c != 0 || m.a <= 0 || m.d <= 0) return false;
    const Rect bounds = layer.layerBounds();
    if (bounds.empty()) return false;
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) return false;
    const Point p = m.apply({bounds.x, bounds.y}), q = m.apply({bounds.x + bounds.w, bounds.y + bounds.h});
    const int x0 = std::max(0, int(std::floor(p.x))), y0 = std::max(0, int(std::floor(p.y)));
    const int x1 = std::min(outW, int(std::ceil(q.x))), y1 = std::min(outH, int(std::ceil(q.y)));
    if (x1 <= x0 || y1 <= y0) return true;  // wholly off the target
    const SDL_Rect area{x0, y0, x1 - x0, y1 - y0};
    if (area.w > maxRasterSide || area.h > maxRasterSide) return false;

    Layers::Entry& e = layers_->entries[&layer];
    e.frame = layers_->frame;
    bool same = e.texture && e.key == layer.cacheKey() && e.tint == state.tint && e.alpha == state.alpha &&
                e.matrix.a == m.a && e.matrix.d == m.d && e.matrix.tx == m.tx && e.matrix.ty == m.ty &&
                e.area.x == area.x && e.area.y == area.y && e.area.w == area.w && e.area.h == area.h;
    // The children land on the same sub-pixel spots they would on the target.
    // The layer's alpha goes to each child, as when they are drawn one by one.
    const DrawState inner{Matrix{1, 0, 0, 1, -area.x / scale_, -area.y / scale_} * state.matrix, state.alpha,
                          state.tint};
    // What it would draw, noted first: a layer showing what another shows takes its texture
    // (a screenful of memory each) instead of composing its own.
    std::uint64_t content = 0;
    if (!same) {
        frame_->traced = mix(std::uint64_t(area.w), std::uint64_t(area.h));
        frame_->tracing = true;
        ++frame_->composing;
        layer.drawLayer(*this, inner);
        --frame_->composing;
        frame_->tracing = false;
        content = rasters_->pending.empty() ? std::max<std::uint64_t>(1, frame_->traced) : 0;
        const bool shown =
            content && e.texture && e.content == content && e.area.w == area.w && e.area.h == area.h;
        const Layers::Entry* twin = content && !shown ? layers_->twin(&layer, content, area) : nullptr;
        if (twin) {
            const Layers::Entry copied = *twin;
            e.texture = copied.texture;
            e.opaque = copied.opaque;
            e.serial = copied.serial;
            e.content = content;
        }
        if (shown || twin) {
            e.matrix = m;
            e.tint = state.tint;
            e.alpha = state.alpha;
            e.area = area;
            e.key = layer.cacheKey();
            same = true;
        }
    }
    if (!same) {
        if (!e.texture || e.area.w != area.w || e.area.h != area.h || e.texture.use_count() > 1) {
            e.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                              area.w, area.h),
                            SDL_DestroyTexture);
            if (!e.texture) {
                layers_->entries.erase(&layer);
                return false;
            }
        }
        if (SDL_SetRenderTarget(renderer_, e.texture.get()) != 0) {
            layers_->entries.erase(&layer);
            return false;
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        ++frame_->composing;
        layer.drawLayer(*this, inner);
        --frame_->composing;
        // Blending over transparent leaves colours weighted by coverage: read them back once,
        // note whether the layer is opaque (then it is copied without blending) and undo the weight.
        std::vector<Uint32> pixels(std::size_t(area.w) * area.h);
        bool opaque = false;
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), area.w * 4) ==
            0) {
            opaque = true;
            for (Uint32& px : pixels) {
                Uint32 a = px >> 24;
                if (a == 255) continue;
                opaque = false;
                if (a == 0) continue;
                auto un = [a](Uint32 v) { return std::min<Uint32>(255, (v * 255 + a / 2) / a); };
                px = (a << 24) | (un((px >> 16) & 0xff) << 16) | (un((px >> 8) & 0xff) << 8) | un(px & 0xff);
            }
        }
        SDL_SetRenderTarget(renderer_, nullptr);
        if (!opaque) SDL_UpdateTexture(e.texture.get(), nullptr, pixels.data(), area.w * 4);
        e.opaque = opaque;
        e.content = content;
        e.matrix = m;
        e.tint = state.tint;
        e.alpha = state.alpha;
        e.area = area;
        e.serial = Image::freshSerial();
        // A drawing inside still on its way: compose again once it has come.
        e.key = rasters_->pending.empty() ? layer.cacheKey() : 0;
    }
    paintPendingFill(e.opaque ? &area : nullptr);
    Command copy;
    copy.kind = Command::Kind::copy;
    copy.blend = e.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    copy.texture = e.texture.get();
    copy.source = e.serial;
    copy.rect = area;
    emit(std::move(copy));
    return true;
}

void SdlRenderer::setRasterBudget(std::size_t bytes) {
    rasters_->budget = bytes;
    rasters_->budgetGiven = true;
}
std::size_t SdlRenderer::rasterBudget() const {
    return rasters_->budget;
}
std::size_t SdlRenderer::rasterBytes() const {
    return rasters_->bytes;
}
std::size_t SdlRenderer::rasterPixelBytes() const {
    std::size_t bytes = 0;
    for (const auto& e : rasters_->entries)
        if (e.image->hasPixels()) bytes += e.image->byteSize();
    return bytes;
}
std::size_t SdlRenderer::rasterShownBytes() const {
    std::size_t bytes = 0;
    for (const auto& e : rasters_->entries)
        if (e.used > rasters_->frameStart) bytes += e.image->byteSize();
    return bytes;
}
unsigned SdlRenderer::rastersPending() const {
    return static_cast<unsigned>(rasters_->pending.size()) + (frame_->waiting ? 1 : 0);
}

bool SdlRenderer::sizeHolds(std::uint64_t serial, int w, int h) {
    const std::uint64_t key =
        mix(mix(serial, std::uint64_t(std::uint32_t(w))), std::uint64_t(std::uint32_t(h)));
    const std::uint64_t now = frame_->number;
    auto [it, added] = frame_->shown.try_emplace(key, now << 1);
    if (added) return false;
    const std::uint64_t last = it->second >> 1;
    if (last == now) return it->second & 1;  // drawn twice in this frame: as the first time
    // Sizes a pixel apart alternate as a picture glides: shown within the last few frames counts.
    const bool holds = last + 3 >= now;
    it->second = (now << 1) | (holds ? 1 : 0);
    return holds;
}

void SdlRenderer::clear(Color color) {
    layers_->sweep();
    turns_->sweep();
    texts_->sweep();
    ++rasters_->frame;
    rasters_->trim();
    rasters_->frameStart = rasters_->useClock;
    if (!rasters_->budgetGiven) {
        // Three screenfuls of rasters, half again what the busiest screen draws at once: the rest
        // keeps pictures of screens gone for a return, and every screenful is memory a window
        // keeps (a grown-up check over the info panel at 1059x1766 rose past 100 MB with four).
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
            rasters_->budget = std::clamp<std::size_t>(std::size_t(w) * h * 4 * rasterScreens,
                                                       std::size_t{16} << 20, std::size_t{128} << 20);
        }
    }
    pendingFill_ = color;
    Frame& f = *frame_;
    ++f.number;
    f.waiting = false;
    if (f.number % 32 == 0)
        std::erase_if(f.shown, [&f](const auto& kv) { return (kv.second >> 1) + 3 < f.number; });
    f.recording = !SDL_GetRenderTarget(renderer_);
    f.commands.clear();
    SDL_RenderGetViewport(renderer_, &f.view);
}

void SdlRenderer::invalidate() {
    frame_->invalidated = true;
}

void SdlRenderer::setDamageTracking(bool on) {
    frame_->tracking = on && software_;
    if (!frame_->tracking) frame_->invalidated = true;
}

bool SdlRenderer::damageTracking() const {
    return frame_->tracking;
}

const std::vector<PixelRect>& SdlRenderer::damage() const {
    return frame_->damage;
}

bool SdlRenderer::frameWhole() const {
    return frame_->whole;
}

void SdlRenderer::emit(Command&& command) {
    Frame& f = *frame_;
    if (f.tracing) {
        command.seal(f.view);
        f.traced = mix(f.traced, command.hash);
        return;
    }
    if (!f.recording || f.composing > 0) {
        run(command);
        return;
    }
    command.seal(f.view);
    f.commands.push_back(std::move(command));
}

void SdlRenderer::run(const Command& c) {
    SDL_Texture* texture = c.texture;
    if (c.image)
        texture = c.texW > 0 ? c.image->textureAt(renderer_, c.texW, c.texH) : c.image->texture(renderer_);
    if (c.kind == Command::Kind::fill || c.kind == Command::Kind::fillF ||
        (c.kind == Command::Kind::geometry && !texture)) {
        SDL_SetRenderDrawBlendMode(renderer_, c.blend);
        SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
    } else {
        if (!texture) return;
        SDL_SetTextureBlendMode(texture, c.blend);
        if (c.image) SDL_SetTextureScaleMode(texture, c.nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_SetTextureAlphaMod(texture, c.color.a);
        SDL_SetTextureColorMod(texture, c.color.r, c.color.g, c.color.b);
    }
    switch (c.kind) {
        case Command::Kind::fill:
            SDL_RenderFillRect(renderer_, c.whole ? nullptr : &c.rect);
            break;
        case Command::Kind::fillF:
            SDL_RenderFillRectF(renderer_, &c.frect);
            break;
        case Command::Kind::geometry:
            SDL_RenderGeometry(renderer_, texture, c.vertices.data(), int(c.vertices.size()),
                               c.indices.data(), int(c.indices.size()));
            break;
        case Command::Kind::copy:
            SDL_RenderCopy(renderer_, texture, c.src.w > 0 ? &c.src : nullptr, &c.rect);
            break;
        case Command::Kind::copyEx:
            SDL_RenderCopyExF(renderer_, texture, nullptr, &c.frect, c.angle, nullptr, c.flip);
            break;
    }
}

void SdlRenderer::finishFrame() {
    paintPendingFill(nullptr);
    Frame& f = *frame_;
    if (!f.recording) return;
    f.recording = false;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const SDL_Rect& view = f.view;
    bool whole = f.invalidated || !f.tracking || outW != f.outW || outH != f.outH ||
                 view.x != f.previousView.x || view.y != f.previousView.y || view.w != f.previousView.w ||
                 view.h != f.previousView.h;
    DamageRegion region(view.w, view.h);
    if (!whole) {
        // Each command of this frame is matched with an equal one of the last, in order; what
        // matches nothing, and what now comes in another order, is damage where it was and is.
        std::vector<std::pair<std::uint64_t, std::size_t>> before;
        before.reserve(f.previous.size());
        for (std::size_t i = 0; i < f.previous.size(); ++i) before.emplace_back(f.previous[i].hash, i);
        std::sort(before.begin(), before.end());
        std::vector<bool> used(f.previous.size(), false);
        std::size_t latest = 0;
        bool any = false;
        for (const Command& c : f.commands) {
            std::optional<std::size_t> match;
            for (auto it =
                     std::lower_bound(before.begin(), before.end(), std::make_pair(c.hash, std::size_t{0}));
                 it != before.end() && it->first == c.hash; ++it) {
                if (used[it->second] || !f.previous[it->second].sameAs(c)) continue;
                match = it->second;
                used[it->second] = true;
                break;
            }
            if (!match) {
                region.add(c.bounds);
            } else if (any && *match < latest) {
                region.add(c.bounds);  // drawn before something it used to be drawn after
            } else {
                latest = *match;
                any = true;
            }
        }
        for (std::size_t i = 0; i < f.previous.size(); ++i)
            if (!used[i]) region.add(f.previous[i].bounds);
        // What cannot be drawn clipped is drawn whole wherever the damage reaches it.
        for (bool grew = true; grew;) {
            grew = false;
            for (const Command& c : f.commands) {
                if (c.clipsExactly || !region.intersects(c.bounds) || region.covers(c.bounds)) continue;
                region.add(c.bounds);
                grew = true;
            }
        }
        whole = region.area() > wholeShare * double(view.w) * view.h;
    }
    f.whole = whole;
    f.damage.clear();
    if (whole) {
        for (const Command& c : f.commands) run(c);
        f.damage.push_back({0, 0, view.w, view.h});
    } else {
        for (const PixelRect& r : region.rects()) {
            const SDL_Rect clip{r.x, r.y, r.w, r.h};
            SDL_RenderSetClipRect(renderer_, &clip);
            for (const Command& c : f.commands)
                if (c.bounds.intersects(r)) run(c);
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
        f.damage = region.rects();
    }
    f.invalidated = false;
    f.previousView = view;
    f.outW = outW;
    f.outH = outH;
    std::swap(f.previous, f.commands);
    f.commands.clear();
}

void SdlRenderer::paintPendingFill(const SDL_Rect* covers) {
    if (!pendingFill_ || frame_->composing > 0 || SDL_GetRenderTarget(renderer_)) return;
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer_, &view);
    const Color color = *pendingFill_;
    pendingFill_.reset();
    if (covers && covers->x <= 0 && covers->y <= 0 && covers->x + covers->w >= view.w &&
        covers->y + covers->h >= view.h)
        return;
    Command fill;
    fill.kind = Command::Kind::fill;
    fill.whole = true;
    fill.color = sdlColor(color, 1);
    emit(std::move(fill));
}

void SdlRenderer::fillRect(const Matrix& matrix, const Rect& rect, Color color, double alpha,
                           double cornerRadius) {
    if (rect.empty() || alpha <= 0) return;
    Matrix m = Matrix{scale_, 0, 0, scale_, 0, 0} * matrix;
    SDL_Color c = sdlColor(color, alpha);
    Command fill;
    fill.blend = c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    fill.color = c;
    if (cornerRadius <= 0 && m.b == 0 && m.c == 0) {
        Point p = m.apply({rect.x, rect.y}), q = m.apply({rect.x + rect.w, rect.y + rect.h});
        fill.kind = Command::Kind::fillF;
        fill.frect = {float(std::min(p.x, q.x)), float(std::min(p.y, q.y)), float(std::abs(q.x - p.x)),
                      float(std::abs(q.y - p.y))};
        paintPendingFill(nullptr);
        emit(std::move(fill));
        return;
    }
    std::vector<Point> pts = outline(rect, cornerRadius);
    std::vector<SDL_Vertex>& verts = fill.vertices;
    verts.reserve(pts.size() + 1);
    Point centre = m.apply({rect.x + rect.w / 2, rect.y + rect.h / 2});
    verts.push_back({{float(centre.x), float(centre.y)}, c, {0, 0}});
    for (const Point& p : pts) {
        Point q = m.apply(p);
        verts.push_back({{float(q.x), float(q.y)}, c, {0, 0}});
    }
    std::vector<int>& indices = fill.indices;
    int n = static_cast<int>(pts.size());
    for (int i = 0; i < n; ++i) indices.insert(indices.end(), {0, 1 + i, 1 + (i + 1) % n});
    // SDL's software triangles are filled pixel by pixel from their corners, clipped or not.
    fill.kind = Command::Kind::geometry;
    paintPendingFill(nullptr);
    emit(std::move(fill));
}

void SdlRenderer::drawTexture(const Matrix& matrix, const Image& image, const Rect& local, double alpha,
                              std::optional<Color> tint) {
    if (alpha <= 0 || local.empty()) return;
    Matrix m = Matrix{scale_, 0, 0, scale_, 0, 0} * matrix;
    double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    if (sx * local.w < 0.01 || sy * local.h < 0.01) return;
    // The copy, with this draw's alpha and tint; the texture is made now and fetched again when
    // the copy runs.
    const bool opaque = image.opaque() && byte(alpha) == 255;
    Command copy;
    copy.image = image.weak_from_this().lock();  // pictures are made shared; the copy may run later
    if (!copy.image) return;
    copy.source = image.serial();
    copy.blend = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    const Color mod = tint ? *tint : 0xffffff;
    copy.color = {Uint8(mod >> 16), Uint8(mod >> 8), Uint8(mod), byte(alpha)};
    double det = m.a * m.d - m.b * m.c;
    bool orthogonal = std::abs(m.a * m.c + m.b * m.d) <= 1e-6 * sx * sy;
    if (!orthogonal) {
        if (!image.texture(renderer_)) return;
        // Skewed: two textured triangles.
        SDL_Color white{255, 255, 255, 255};
        Point p[4] = {m.apply({local.x, local.y}), m.apply({local.x + local.w, local.y}),
                      m.apply({local.x + local.w, local.y + local.h}), m.apply({local.x, local.y + local.h})};
        copy.kind = Command::Kind::geometry;
        copy.clipsExactly = false;
        copy.vertices = {{{float(p[0].x), float(p[0].y)}, white, {0, 0}},
                         {{float(p[1].x), float(p[1].y)}, white, {1, 0}},
                         {{float(p[2].x), float(p[2].y)}, white, {1, 1}},
                         {{float(p[3].x), float(p[3].y)}, white, {0, 1}}};
        copy.indices = {0, 1, 2, 0, 2, 3};
        paintPendingFill(nullptr);
        emit(std::move(copy));
        return;
    }
    Point c = m.apply({local.x + local.w / 2, local.y + local.h / 2});
    double w = local.w * sx, h = local.h * sy;
    SDL_FRect dst{float(c.x - w / 2), float(c.y - h / 2), float(w), float(h)};
    double angle = std::atan2(m.b, m.a) * 180 / std::numbers::pi;
    SDL_RendererFlip flip = det < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    if (std::abs(angle) < 1e-9 && flip == SDL_FLIP_NONE) {
        copy.kind = Command::Kind::copy;
        // Shown at its own pixel size (drawings and texts are made so): snap to whole pixels,
        // which keeps it sharp and lets the software renderer skip scaling.
        if (std::abs(w - image.width()) < 1 && std::abs(h - image.height()) < 1) {
            if (!image.texture(renderer_)) return;
            // A software texture is the picture's pixels in memory: a second copy beside it
            // would double what a picture costs (two screenfuls for the splash's).
            if (software_) image.keepPixelsInTexture(renderer_);
            copy.rect = {int(std::lround(dst.x)), int(std::lround(dst.y)), image.width(), image.height()};
            paintPendingFill(opaque ? &copy.rect : nullptr);
            emitCovered(std::move(copy), image, 0, 0);
            return;
        }
        // Scaled: edges at the nearest pixel boundaries, so that pictures laid edge to edge meet
        // (SDL's own conversion cuts position and size apart and leaves gaps).
        const int x0 = int(std::lround(c.x - w / 2)), y0 = int(std::lround(c.y - h / 2));
        const int x1 = int(std::lround(c.x + w / 2)), y1 = int(std::lround(c.y + h / 2));
        if (x1 <= x0 || y1 <= y0) return;
        copy.rect = {x0, y0, x1 - x0, y1 - y0};
        // The software renderer scales a picture at every copy, through temporary surfaces as
        // large as the picture: it copies one scaled once instead, at the size it is shown.
        // Scaled once, unless a tween changes its size at every frame: then SDL scales it as it
        // copies, which costs less than a scaled copy made for one frame. A picture not yet
        // uploaded at all is taken to hold its size: most do, and a first copy at one size
        // costs less than the whole picture uploaded for it.
        if (software_ && image.givesPixels()) {
            // The copy's size follows from the picture's scale alone, not from where it stands:
            // the edges' rounding makes a gliding picture one pixel wider or narrower from frame
            // to frame, and one copy serves them all (a pixel over its right and bottom edges at
            // most, so that tiles still meet).
            const int sw = std::max(copy.rect.w, int(std::ceil(w - 1e-4)));
            const int sh = std::max(copy.rect.h, int(std::ceil(h - 1e-4)));
            const bool once = image.hasTextureAt(renderer_, sw, sh) || !image.uploadedFor(renderer_) ||
                              sizeHolds(image.serial() * 2 + 1, sw, sh) || frame_->composing > 0;
            if (once) {
                if (!image.textureAt(renderer_, sw, sh)) return;
                copy.texW = sw;
                copy.texH = sh;
                copy.rect.w = sw;
                copy.rect.h = sh;
                paintPendingFill(opaque ? &copy.rect : nullptr);
                emitCovered(std::move(copy), image, copy.texW, copy.texH);
                return;
            }
        }
        if (!image.texture(renderer_)) return;
        copy.clipsExactly = copy.rect.w == image.width() && copy.rect.h == image.height();
        // Scaled as it is copied while its size changes at every frame: on software targets
        // from the nearest pixel, which SDL does in its blit loop, where a smooth scale goes
        // through temporary surfaces as large as the picture at every copy. The smooth copy at
        // the exact size comes once the size holds.
        copy.nearest = software_ && !copy.clipsExactly;
        paintPendingFill(opaque ? &copy.rect : nullptr);
        if (copy.clipsExactly || copy.nearest)
            emitCovered(std::move(copy), image, 0, 0);
        else
            emit(std::move(copy));
    } else {
        SDL_Texture* texture = image.texture(renderer_);
        if (!texture) return;
        copy.kind = Command::Kind::copyEx;
        copy.clipsExactly = false;
        copy.frect = dst;
        copy.angle = angle;
        copy.flip = flip;
        paintPendingFill(nullptr);
        if (software_ && frame_->composing == 0 && SDL_RenderTargetSupported(renderer_)) {
            // Turned once into a picture of its own, copied one to one from then on.
            const int tw = int(std::lround(w)), th = int(std::lround(h));
            Turns::Entry* turned = turns_->find(image.serial(), tw, th, angle, int(flip));
            if (!turned && turn(texture, tw, th, angle, int(flip), image.serial()))
                turned = &turns_->entries.back();
            if (turned) {
                copy.kind = Command::Kind::copy;
                copy.clipsExactly = true;
                copy.image.reset();
                copy.texture = turned->texture;
                copy.source = turned->serial;
                copy.blend = SDL_BLENDMODE_BLEND;
                copy.rect = {int(std::lround(c.x - turned->side / 2.0)),
                             int(std::lround(c.y - turned->side / 2.0)), turned->side, turned->side};
            }
        }
        emit(std::move(copy));
    }
}

void SdlRenderer::emitCovered(Command&& copy, const Image& image, int width, int height) {
    using Coverage = Image::Coverage;
    const Coverage* coverage = software_ && copy.blend == SDL_BLENDMODE_BLEND && frame_->composing == 0
                                   ? image.coverage(renderer_, width, height)
                                   : nullptr;
    // The copied texture's size, and its scale to where it lands (1 but for a copy scaled from
    // the nearest pixel); below a few pixels a tile, the runs would cost more than the clear
    // pixels they leave out.
    const int side = Coverage::side;
    const int srcW = width ? width : image.width(), srcH = height ? height : image.height();
    const double kx = double(copy.rect.w) / srcW, ky = double(copy.rect.h) / srcH;
    if (!coverage || kx * side < 8 || ky * side < 8) {
        emit(std::move(copy));
        return;
    }
    // Blending costs several times a plain copy in software: most pictures are largely clear,
    // with a solid middle and only their edges partly covered. (A composed layer keeps its
    // transparent pixels' alpha only when they are blended, so layers are copied whole.) Each
    // run's edges are those of the whole copy scaled, so that runs meet.
    auto atX = [&](int x) { return copy.rect.x + int(std::lround(x * kx)); };
    auto atY = [&](int y) { return copy.rect.y + int(std::lround(y * ky)); };
    for (int row = 0; row < coverage->rows; ++row) {
        const Coverage::Tile* tiles = &coverage->tiles[std::size_t(row) * coverage->columns];
        const int sy0 = row * side, sy1 = std::min(srcH, (row + 1) * side);
        const int y0 = atY(sy0), y1 = atY(sy1);
        if (y1 <= y0) continue;
        for (int first = 0; first < coverage->columns;) {
            int end = first + 1;
            while (end < coverage->columns && tiles[end] == tiles[first]) ++end;
            const int sx0 = first * side, sx1 = std::min(srcW, end * side);
            const int x0 = atX(sx0), x1 = atX(sx1);
            if (tiles[first] != Coverage::clear && x1 > x0) {
                Command run = copy;
                run.src = {sx0, sy0, sx1 - sx0, sy1 - sy0};
                run.rect = {x0, y0, x1 - x0, y1 - y0};
                if (tiles[first] == Coverage::solid && copy.color.a == 255) run.blend = SDL_BLENDMODE_NONE;
                emit(std::move(run));
            }
            first = end;
        }
    }
}

bool SdlRenderer::turn(SDL_Texture* texture, int w, int h, double angle, int flip, std::uint64_t image) {
    if (w < 1 || h < 1) return false;
    // Square, as wide as the picture's diagonal: any turn fits.
    const int side = int(std::ceil(std::hypot(w, h))) + 2;
    if (side > maxRasterSide) return false;
    SDL_Texture* target =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, side, side);
    if (!target) return false;
    if (SDL_SetRenderTarget(renderer_, target) != 0) {
        SDL_DestroyTexture(target);
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    const SDL_FRect at{(side - w) / 2.0f, (side - h) / 2.0f, float(w), float(h)};
    SDL_RenderCopyExF(renderer_, texture, nullptr, &at, angle, nullptr, SDL_RendererFlip(flip));
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    turns_->add({image, w, h, flip, angle, target, side, Image::freshSerial(), turns_->frame});
    return true;
}

void SdlRenderer::drawImage(const Matrix& matrix, const Image& image, double alpha,
                            std::optional<Color> tint) {
    drawTexture(matrix, image, {0, 0, image.naturalWidth(), image.naturalHeight()}, alpha, tint);
}

void SdlRenderer::drawDrawing(const Matrix& matrix, const std::shared_ptr<SvgDocument>& doc, double width,
                              double height, double alpha, std::optional<Color> tint) {
    if (!doc || alpha <= 0) return;
    Matrix m = Matrix{scale_, 0, 0, scale_, 0, 0} * matrix;
    Rect local{0, 0, width, height};
    double pw = local.w * std::hypot(m.a, m.b), ph = local.h * std::hypot(m.c, m.d);
    if (pw < 0.5 || ph < 0.5) return;
    double fit = std::min(1.0, maxRasterSide / std::max(pw, ph));
    int w = std::max(1, int(std::lround(pw * fit))), h = std::max(1, int(std::lround(ph * fit)));

    bool exact = false;
    Rasters::Entry* raster = rasters_->find(doc->id(), w, h, exact);
    // A raster is kept as its texture alone (below); one whose texture went with the device is
    // made again.
    while (raster && !raster->image->hasPixels() && !raster->image->texture(renderer_)) {
        rasters_->erase(doc->id(), raster->w, raster->h);
        raster = rasters_->find(doc->id(), w, h, exact);
    }
    Services* services = Services::current();
    // Through a tween a drawing is shown from the raster it has, stretched, rather than
    // rasterized at every size, as long as that one is neither under half nor over twice the size;
    // once the size holds for a frame the exact one is made. A layer, composed once, has it made
    // at once.
    const bool holds = sizeHolds(doc->id() * 2, w, h);
    const bool usable =
        raster && raster->w * 2 >= w && raster->h * 2 >= h && raster->w <= 2 * w && raster->h <= 2 * h;
    if (!exact && services && !holds && usable && frame_->composing == 0) {
        frame_->waiting = true;
        services->redraw();  // the next frame sees whether the size holds
    } else if (!exact && !rasters_->pending.contains(doc->id())) {
        if (!services) {
            if (auto image = doc->rasterize(w, h)) rasters_->insert(doc, w, h, std::move(image));
            raster = rasters_->find(doc->id(), w, h, exact);
        } else {
            // One raster per document on the way at a time; a size that keeps changing (a tween)
            // is caught up with when the previous one arrives.
            rasters_->pending.insert(doc->id());
            // Rasters of screens gone make room now, not once this one has come: a screenful
            // more at the moment a full-screen drawing arrived.
            const std::size_t reserved = std::size_t(w) * std::size_t(h) * 4;
            rasters_->pendingBytes += reserved;
            rasters_->trim();
            std::weak_ptr<Rasters> cache = rasters_;
            services->workers().submit([doc, w, h, reserved, cache](const Poster& poster) {
                auto image = doc->rasterize(w, h);
                poster.post([doc, w, h, reserved, cache, image]() mutable {
                    auto rasters = cache.lock();
                    if (!rasters) return;
                    rasters->pending.erase(doc->id());
                    rasters->pendingBytes -= reserved;
                    if (image) rasters->insert(doc, w, h, std::move(image));
                    if (auto* s = Services::current()) s->redraw();
                });
            });
        }
    }
    if (raster) {
        std::shared_ptr<Image> keep = raster->image;
        // Drawn by this renderer alone: once a texture, its pixels would be a second copy.
        if (keep->hasPixels()) keep->keepOnlyTexture(renderer_);
        drawTexture(matrix, *keep, local, alpha, tint);
    }
}

void SdlRenderer::drawText(const Matrix& matrix, const TextSource& field, double alpha,
                           std::optional<Color> tint) {
    if (alpha <= 0) return;
    const double boxW = field.contentBounds().w, boxH = field.contentBounds().h;
    const double g = TextSource::gutter;
    if (field.background()) {
        Color bg = tint ? multiply(field.backgroundColor(), *tint) : field.backgroundColor();
        fillRect(matrix, {0, 0, boxW, boxH}, bg, alpha, 0);
    }
    if (field.border()) {
        Color bc = tint ? multiply(field.borderColor(), *tint) : field.borderColor();
        double t = 1;
        fillRect(matrix, {0, 0, boxW, t}, bc, alpha, 0);
        fillRect(matrix, {0, boxH - t, boxW, t}, bc, alpha, 0);
        fillRect(matrix, {0, t, t, boxH - 2 * t}, bc, alpha, 0);
        fillRect(matrix, {boxW - t, t, t, boxH - 2 * t}, bc, alpha, 0);
    }

    int fontPx = std::max(1, int(std::lround(field.size() * scale_)));
    double k = field.size() / fontPx;
    double avail = boxW - 2 * g - field.leftMargin() - field.rightMargin();
    int wrap = field.multiline() ? std::max(1, int(avail / k)) : 0;
    // The colour is baked into the picture: blending without a colour mod is much cheaper on the
    // software renderer, and colours rarely change.
    Color color = tint ? multiply(field.color(), *tint) : field.color();
    const std::string& text = field.displayText();
    std::string key = text;
    key += '\x1f' + field.font() + '\x1f' + std::to_string(fontPx) + '\x1f' + std::to_string(wrap) + '\x1f' +
           char('0' + field.bold()) + char('0' + int(field.align())) + '\x1f' + std::to_string(color);
    // The ring around the glyphs, in whole pixels of this screen.
    const int ring =
        field.outlineWidth() > 0 ? std::max(1, int(std::lround(field.outlineWidth() * scale_))) : 0;
    const Color ringColor = tint ? multiply(field.outlineColor(), *tint) : field.outlineColor();
    if (ring > 0) key += '\x1f' + std::to_string(ring) + '\x1f' + std::to_string(ringColor);

    Texts::Entry& entry = texts_->entries[&field];
    if (entry.alive.expired() || entry.key != key) {
        entry = {};
        entry.alive = field.textLifetime();
        entry.key = key;
        entry.k = 1 / scale_;
        TTF_Font* font = FontLibrary::shared().font(field.font(), fontPx, field.bold());
        TextLayout layout = TextLayout::make(font, text, wrap);
        entry.lines = int(layout.lines.size());
        entry.lastLineWidth = layout.lineWidths.empty() ? 0 : layout.lineWidths.back();
        entry.lineSkip = layout.lineSkip;
        entry.lineHeight = layout.lineHeight;
        TTF_Font* ringFont =
            ring > 0 ? FontLibrary::shared().font(field.font(), fontPx, field.bold(), ring) : nullptr;
        entry.ring = ringFont ? ring : 0;
        if (font && layout.width > 0 && layout.height > 0) {
            const int r = entry.ring;
            auto block = Image::blank(layout.width + 2 * r, layout.height + 2 * r);
            for (size_t i = 0; block && i < layout.lines.size(); ++i) {
                if (layout.lines[i].empty()) continue;
                int lw = layout.lineWidths[i];
                int x = field.align() == TextSource::Align::center  ? (layout.width - lw) / 2
                        : field.align() == TextSource::Align::right ? layout.width - lw
                                                                    : 0;
                if (ringFont) {
                    // The ring first, the glyphs blended over it.
                    if (SDL_Surface* outer = TTF_RenderUTF8_Blended(ringFont, layout.lines[i].c_str(),
                                                                    sdlColor(ringColor, 1))) {
                        SDL_Rect at{x, int(i) * layout.lineSkip, outer->w, outer->h};
                        SDL_SetSurfaceBlendMode(outer, SDL_BLENDMODE_NONE);
                        SDL_BlitSurface(outer, nullptr, block->surface(), &at);
                        SDL_FreeSurface(outer);
                    }
                }
                SDL_Surface* line = TTF_RenderUTF8_Blended(font, layout.lines[i].c_str(), sdlColor(color, 1));
                if (!line) continue;
                SDL_Rect to{x + r, int(i) * layout.lineSkip + r, line->w, line->h};
                SDL_SetSurfaceBlendMode(line, ringFont ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                SDL_BlitSurface(line, nullptr, block->surface(), &to);
                SDL_FreeSurface(line);
            }
            entry.image = std::move(block);
        }
    }

    // The picture is shown at its own pixel size; its glyphs differ from the measured size by
    // less than the rounding of the font size.
    const double ringW = entry.ring / scale_;
    double blockW = entry.image ? entry.image->width() / scale_ - 2 * ringW : 0;
    double x = g + field.leftMargin();
    if (field.align() == TextSource::Align::center)
        x += (avail - blockW) / 2;
    else if (field.align() == TextSource::Align::right)
        x = boxW - g - field.rightMargin() - blockW;
    if (entry.image) {
        Rect local{x - ringW, g - ringW, blockW + 2 * ringW, entry.image->height() / scale_};
        drawTexture(matrix, *entry.image, local, alpha, std::nullopt);
    }
    if (field.showsCaret()) {
        int line = std::max(0, entry.lines - 1);
        Rect caret{x + entry.lastLineWidth * entry.k, g + line * entry.lineSkip * entry.k,
                   std::max(1.0, 1 / scale_), std::max(entry.lineHeight * entry.k, field.size())};
        fillRect(matrix, caret, color, alpha, 0);
    }
}

}  // namespace rt
