#include "runtime/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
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
constexpr std::size_t rasterScreens = 8;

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
    };
    std::vector<Entry> entries;
    std::unordered_set<std::uint64_t> pending;
    std::size_t bytes = 0;
    std::size_t budget = std::size_t{128} << 20;
    bool budgetGiven = false;  // else sized from the target's pixels
    std::uint64_t useClock = 0;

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
        if (best) best->used = ++useClock;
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
        entries.push_back({doc->id(), doc, w, h, std::move(image), ++useClock});
        while (bytes > budget && entries.size() > 1) {
            auto oldest = std::min_element(entries.begin(), entries.end(),
                                           [](const Entry& a, const Entry& b) { return a.used < b.used; });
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
    std::size_t sweepAt = 64;

    void sweep() {
        if (entries.size() < sweepAt) return;
        std::erase_if(entries, [](const auto& kv) { return kv.second.alive.expired(); });
        sweepAt = std::max<std::size_t>(64, entries.size() * 2);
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
        SDL_Texture* texture = nullptr;
        bool opaque = false;
        std::uint64_t frame = 0;
    };
    std::unordered_map<const Layer*, Entry> entries;
    std::uint64_t frame = 0;

    ~Layers() {
        for (auto& [layer, e] : entries) SDL_DestroyTexture(e.texture);
    }
    // A layer not drawn in the last few frames is gone or hidden: its texture goes.
    void sweep() {
        ++frame;
        std::erase_if(entries, [this](auto& kv) {
            bool drop = kv.second.frame + 3 < frame;
            if (drop) SDL_DestroyTexture(kv.second.texture);
            return drop;
        });
    }
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, double scale)
    : renderer_(renderer),
      scale_(scale),
      rasters_(std::make_shared<Rasters>()),
      texts_(std::make_unique<Texts>()),
      layers_(std::make_unique<Layers>()) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

SdlRenderer::~SdlRenderer() {
    layers_.reset();
    Image::releaseTextures(renderer_);
}

unsigned SdlRenderer::cachedLayers() const {
    return static_cast<unsigned>(layers_->entries.size());
}

bool SdlRenderer::drawCached(const Layer& layer, const DrawState& state) {
    if (!SDL_RenderTargetSupported(renderer_) || SDL_GetRenderTarget(renderer_)) return false;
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
    const bool same = e.texture && e.key == layer.cacheKey() && e.tint == state.tint &&
                      e.alpha == state.alpha && e.matrix.a == m.a && e.matrix.d == m.d &&
                      e.matrix.tx == m.tx && e.matrix.ty == m.ty && e.area.x == area.x &&
                      e.area.y == area.y && e.area.w == area.w && e.area.h == area.h;
    if (!same) {
        if (!e.texture || e.area.w != area.w || e.area.h != area.h) {
            SDL_DestroyTexture(e.texture);
            e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                          area.w, area.h);
            if (!e.texture) {
                layers_->entries.erase(&layer);
                return false;
            }
        }
        if (SDL_SetRenderTarget(renderer_, e.texture) != 0) {
            SDL_DestroyTexture(e.texture);
            layers_->entries.erase(&layer);
            return false;
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        // The children land on the same sub-pixel spots they would on the target.
        // The layer's alpha goes to each child, as when they are drawn one by one.
        DrawState inner{Matrix{1, 0, 0, 1, -area.x / scale_, -area.y / scale_} * state.matrix, state.alpha,
                        state.tint};
        layer.drawLayer(*this, inner);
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
        if (!opaque) SDL_UpdateTexture(e.texture, nullptr, pixels.data(), area.w * 4);
        e.opaque = opaque;
        e.matrix = m;
        e.tint = state.tint;
        e.alpha = state.alpha;
        e.area = area;
        // A drawing inside still on its way: compose again once it has come.
        e.key = rasters_->pending.empty() ? layer.cacheKey() : 0;
    }
    SDL_SetTextureBlendMode(e.texture, e.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    paintPendingFill(e.opaque ? &area : nullptr);
    SDL_RenderCopy(renderer_, e.texture, nullptr, &area);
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
unsigned SdlRenderer::rastersPending() const {
    return static_cast<unsigned>(rasters_->pending.size());
}

void SdlRenderer::clear(Color color) {
    layers_->sweep();
    if (!rasters_->budgetGiven) {
        // Eight screenfuls of rasters: a small screen needs no more, a large one no less.
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
            rasters_->budget = std::clamp<std::size_t>(std::size_t(w) * h * 4 * rasterScreens,
                                                       std::size_t{16} << 20, std::size_t{128} << 20);
        }
    }
    pendingFill_ = color;
}

void SdlRenderer::finishFrame() {
    paintPendingFill(nullptr);
}

void SdlRenderer::paintPendingFill(const SDL_Rect* covers) {
    if (!pendingFill_ || SDL_GetRenderTarget(renderer_)) return;
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer_, &view);
    const Color color = *pendingFill_;
    pendingFill_.reset();
    if (covers && covers->x <= 0 && covers->y <= 0 && covers->x + covers->w >= view.w &&
        covers->y + covers->h >= view.h)
        return;
    SDL_Color c = sdlColor(color, 1);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderFillRect(renderer_, nullptr);
}

void SdlRenderer::fillRect(const Matrix& matrix, const Rect& rect, Color color, double alpha,
                           double cornerRadius) {
    if (rect.empty() || alpha <= 0) return;
    Matrix m = Matrix{scale_, 0, 0, scale_, 0, 0} * matrix;
    SDL_Color c = sdlColor(color, alpha);
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (cornerRadius <= 0 && m.b == 0 && m.c == 0) {
        Point p = m.apply({rect.x, rect.y}), q = m.apply({rect.x + rect.w, rect.y + rect.h});
        SDL_FRect r{float(std::min(p.x, q.x)), float(std::min(p.y, q.y)), float(std::abs(q.x - p.x)),
                    float(std::abs(q.y - p.y))};
        paintPendingFill(nullptr);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &r);
        return;
    }
    std::vector<Point> pts = outline(rect, cornerRadius);
    std::vector<SDL_Vertex> verts;
    verts.reserve(pts.size() + 1);
    Point centre = m.apply({rect.x + rect.w / 2, rect.y + rect.h / 2});
    verts.push_back({{float(centre.x), float(centre.y)}, c, {0, 0}});
    for (const Point& p : pts) {
        Point q = m.apply(p);
        verts.push_back({{float(q.x), float(q.y)}, c, {0, 0}});
    }
    std::vector<int> indices;
    int n = static_cast<int>(pts.size());
    for (int i = 0; i < n; ++i) indices.insert(indices.end(), {0, 1 + i, 1 + (i + 1) % n});
    paintPendingFill(nullptr);
    SDL_RenderGeometry(renderer_, nullptr, verts.data(), int(verts.size()), indices.data(),
                       int(indices.size()));
}

void SdlRenderer::drawTexture(const Matrix& matrix, const Image& image, const Rect& local, double alpha,
                              std::optional<Color> tint) {
    if (alpha <= 0 || local.empty()) return;
    Matrix m = Matrix{scale_, 0, 0, scale_, 0, 0} * matrix;
    double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    if (sx * local.w < 0.01 || sy * local.h < 0.01) return;
    // The texture to copy, with this draw's alpha and tint.
    const bool opaque = image.opaque() && byte(alpha) == 255;
    auto prepared = [&](SDL_Texture* texture) {
        if (!texture) return texture;
        SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(texture, byte(alpha));
        Color mod = tint ? *tint : 0xffffff;
        SDL_SetTextureColorMod(texture, Uint8(mod >> 16), Uint8(mod >> 8), Uint8(mod));
        return texture;
    };
    double det = m.a * m.d - m.b * m.c;
    bool orthogonal = std::abs(m.a * m.c + m.b * m.d) <= 1e-6 * sx * sy;
    if (!orthogonal) {
        SDL_Texture* texture = prepared(image.texture(renderer_));
        if (!texture) return;
        // Skewed: two textured triangles.
        SDL_Color white{255, 255, 255, 255};
        Point p[4] = {m.apply({local.x, local.y}), m.apply({local.x + local.w, local.y}),
                      m.apply({local.x + local.w, local.y + local.h}), m.apply({local.x, local.y + local.h})};
        SDL_Vertex v[4] = {{{float(p[0].x), float(p[0].y)}, white, {0, 0}},
                           {{float(p[1].x), float(p[1].y)}, white, {1, 0}},
                           {{float(p[2].x), float(p[2].y)}, white, {1, 1}},
                           {{float(p[3].x), float(p[3].y)}, white, {0, 1}}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        paintPendingFill(nullptr);
        SDL_RenderGeometry(renderer_, texture, v, 4, idx, 6);
        return;
    }
    Point c = m.apply({local.x + local.w / 2, local.y + local.h / 2});
    double w = local.w * sx, h = local.h * sy;
    SDL_FRect dst{float(c.x - w / 2), float(c.y - h / 2), float(w), float(h)};
    double angle = std::atan2(m.b, m.a) * 180 / std::numbers::pi;
    SDL_RendererFlip flip = det < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    if (std::abs(angle) < 1e-9 && flip == SDL_FLIP_NONE) {
        // Shown at its own pixel size (drawings and texts are made so): snap to whole pixels,
        // which keeps it sharp and lets the software renderer skip scaling.
        if (std::abs(w - image.width()) < 1 && std::abs(h - image.height()) < 1) {
            SDL_Texture* texture = prepared(image.texture(renderer_));
            if (!texture) return;
            SDL_Rect exact{int(std::lround(dst.x)), int(std::lround(dst.y)), image.width(), image.height()};
            paintPendingFill(opaque ? &exact : nullptr);
            SDL_RenderCopy(renderer_, texture, nullptr, &exact);
            return;
        }
        // Scaled: edges at the nearest pixel boundaries, so that pictures laid edge to edge meet
        // (SDL's own conversion cuts position and size apart and leaves gaps).
        const int x0 = int(std::lround(c.x - w / 2)), y0 = int(std::lround(c.y - h / 2));
        const int x1 = int(std::lround(c.x + w / 2)), y1 = int(std::lround(c.y + h / 2));
        if (x1 <= x0 || y1 <= y0) return;
        const SDL_Rect snapped{x0, y0, x1 - x0, y1 - y0};
        // The software renderer scales a picture at every copy, through temporary surfaces as
        // large as the picture: it copies one scaled once instead, at the size it is shown.
        SDL_Texture* texture = software_ && image.hasPixels()
                                   ? image.textureAt(renderer_, snapped.w, snapped.h)
                                   : image.texture(renderer_);
        if (!prepared(texture)) return;
        paintPendingFill(opaque ? &snapped : nullptr);
        SDL_RenderCopy(renderer_, texture, nullptr, &snapped);
    } else {
        SDL_Texture* texture = prepared(image.texture(renderer_));
        if (!texture) return;
        paintPendingFill(nullptr);
        SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, angle, nullptr, flip);
    }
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
    if (!exact && !rasters_->pending.contains(doc->id())) {
        Services* services = Services::current();
        if (!services) {
            if (auto image = doc->rasterize(w, h)) rasters_->insert(doc, w, h, std::move(image));
            raster = rasters_->find(doc->id(), w, h, exact);
        } else {
            // One raster per document on the way at a time; a size that keeps changing (a tween)
            // is caught up with when the previous one arrives.
            rasters_->pending.insert(doc->id());
            std::weak_ptr<Rasters> cache = rasters_;
            services->workers().submit([doc, w, h, cache](const Poster& poster) {
                auto image = doc->rasterize(w, h);
                poster.post([doc, w, h, cache, image]() mutable {
                    auto rasters = cache.lock();
                    if (!rasters) return;
                    rasters->pending.erase(doc->id());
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

    texts_->sweep();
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
