#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numbers>
#include <vector>

#include "runtime/display/Bitmap.h"
#include "runtime/display/Container.h"
#include "runtime/display/Drawing.h"
#include "runtime/display/Shape.h"
#include "runtime/display/TextField.h"
#include "runtime/render/Image.h"
#include "runtime/render/SdlRenderer.h"
#include "support/TestRuntime.h"

namespace {

// A 600 x 1000 stage drawn at scale 0.5 on a software target of 300 x 500 pixels.
class Target {
  public:
    explicit Target(double scale = 0.5) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, int(600 * scale), int(1000 * scale), 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        renderer_ = std::make_unique<rt::SdlRenderer>(sdl_, scale);
    }
    ~Target() {
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    rt::SdlRenderer& r() { return *renderer_; }
    bool samePixels(const Target& o) const {
        for (int y = 0; y < surface_->h; ++y)
            if (std::memcmp(static_cast<const char*>(surface_->pixels) + y * surface_->pitch,
                            static_cast<const char*>(o.surface_->pixels) + y * o.surface_->pitch,
                            std::size_t(surface_->w) * 4) != 0)
                return false;
        return true;
    }
    void frame(const rt::DisplayObject& root) {
        renderer_->clear(0xffffff);
        root.render(*renderer_, {});
        renderer_->finishFrame();
        SDL_RenderPresent(sdl_);
    }
    // Pixel at a physical position, as 0xRRGGBB.
    rt::Color at(int x, int y) const {
        Uint32 p = static_cast<Uint32*>(surface_->pixels)[y * surface_->pitch / 4 + x];
        Uint8 r, g, b, a;
        SDL_GetRGBA(p, surface_->format, &r, &g, &b, &a);
        return (r << 16) | (g << 8) | b;
    }

  private:
    SDL_Surface* surface_;
    SDL_Renderer* sdl_;
    std::unique_ptr<rt::SdlRenderer> renderer_;
};

TEST(SdlRenderer, FillsRectanglesInStageCoordinates) {
    TestRuntime t;
    Target target;
    auto s = std::make_shared<rt::Shape>();
    s->fillRect({100, 100, 200, 100}, 0xff0000);
    target.frame(*s);
    EXPECT_EQ(target.at(51, 51), 0xff0000u);
    EXPECT_EQ(target.at(149, 99), 0xff0000u);
    EXPECT_EQ(target.at(49, 51), 0xffffffu);
    EXPECT_EQ(target.at(151, 75), 0xffffffu);
}

TEST(SdlRenderer, RotatesAndRoundsRectangles) {
    TestRuntime t;
    Target target;
    auto s = std::make_shared<rt::Shape>();
    s->fillRect({0, 0, 200, 40}, 0x0000ff);
    s->setX(300);
    s->setY(100);
    s->setRotation(90);  // now covers x 260..300, y 100..300
    target.frame(*s);
    EXPECT_EQ(target.at(140, 100), 0x0000ffu);
    EXPECT_EQ(target.at(160, 60), 0xffffffu);
    EXPECT_EQ(target.at(140, 45), 0xffffffu);

    auto round = std::make_shared<rt::Shape>();
    round->fillRect({0, 0, 200, 200}, 0x00ff00, 1, 60);
    target.frame(*round);
    EXPECT_EQ(target.at(2, 2), 0xffffffu) << "corner cut away";
    EXPECT_EQ(target.at(50, 50), 0x00ff00u);
    EXPECT_EQ(target.at(50, 1), 0x00ff00u) << "straight edge kept";
}

TEST(SdlRenderer, BitmapsTakeAlphaAndTint) {
    TestRuntime t;
    Target target;
    SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(white, nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
    auto image = rt::Image::fromSurface(white);
    auto b = std::make_shared<rt::Bitmap>(image);
    b->setScaleX(10);
    b->setScaleY(10);
    b->setTint(0x00ff00);
    target.frame(*b);
    EXPECT_EQ(target.at(50, 50), 0x00ff00u);
    b->setAlpha(0.5);
    target.frame(*b);
    rt::Color half = target.at(50, 50);
    EXPECT_NEAR(int(half >> 16), 128, 3);
    EXPECT_EQ((half >> 8) & 0xff, 255u);
    EXPECT_EQ(target.at(101, 50), 0xffffffu);
}

// Shown at its own size in software, a picture lives in its texture alone; its pixels come back
// out of it, unchanged, for a copy at another size, for a reader, and before the renderer goes.
TEST(SdlRenderer, APictureShownAtItsSizeKeepsItsPixelsInItsTexture) {
    TestRuntime t;
    SDL_Surface* halves = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect left{0, 0, 20, 20}, right{20, 0, 20, 20};
    SDL_FillRect(halves, &left, SDL_MapRGBA(halves->format, 255, 0, 0, 255));
    SDL_FillRect(halves, &right, SDL_MapRGBA(halves->format, 0, 0, 255, 128));
    auto image = rt::Image::fromSurface(halves);
    auto b = std::make_shared<rt::Bitmap>(image);
    auto target = std::make_unique<Target>(1.0);
    const std::size_t before = rt::Image::pixelBytesHeld();
    target->frame(*b);
    EXPECT_FALSE(image->hasPixels());
    EXPECT_EQ(before - rt::Image::pixelBytesHeld(), image->byteSize());
    EXPECT_EQ(target->at(10, 10), 0xff0000u);

    b->setScaleX(2);
    b->setScaleY(2);
    target->frame(*b);
    EXPECT_EQ(target->at(20, 20), 0xff0000u) << "scaled from the pixels read back";
    const rt::Color blended = target->at(60, 20);
    EXPECT_NEAR(int(blended >> 16), 127, 3);
    EXPECT_EQ(blended & 0xff, 255u);

    b->setScaleX(1);
    b->setScaleY(1);
    target->frame(*b);
    target.reset();  // its textures go: the pixels come out first
    ASSERT_TRUE(image->hasPixels());
    const auto* p = static_cast<const std::uint8_t*>(image->surface()->pixels);
    EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{255, 0, 0, 255}));
    p += 25 * 4;
    EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{0, 0, 255, 128}));
}

TEST(SdlRenderer, DrawingsArriveAtTheirShownSize) {
    TestRuntime t;
    Target target(1.0);
    auto d = std::make_shared<rt::Drawing>();
    d->loadSvg(
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="#ff00ff"/></svg>)");
    t.settle();
    ASSERT_TRUE(d->laidOut());
    d->setWidth(360);
    d->setHeight(360);
    target.frame(*d);
    EXPECT_EQ(target.at(100, 100), 0xffffffu) << "no raster yet: nothing drawn, one on the way";
    EXPECT_EQ(target.r().rastersPending(), 1u);
    auto serial = rt::DisplayObject::changeSerial();
    t.settle();
    EXPECT_NE(rt::DisplayObject::changeSerial(), serial) << "an arrived raster asks for a redraw";
    EXPECT_EQ(target.r().rastersPending(), 0u);
    target.frame(*d);
    EXPECT_EQ(target.at(100, 100), 0xff00ffu);
    EXPECT_EQ(target.r().rasterBytes(), 360u * 360 * 4);

    // Grown: the old raster is drawn stretched until the size has held for a frame (a tween would
    // change it at every frame), then the new one is made.
    d->setWidth(500);
    d->setHeight(500);
    target.frame(*d);
    EXPECT_EQ(target.at(450, 450), 0xff00ffu);
    EXPECT_EQ(target.r().rastersPending(), 1u);
    t.settle();
    EXPECT_EQ(target.r().rasterBytes(), 360u * 360 * 4) << "none asked for in the first frame";
    target.frame(*d);
    t.settle();
    target.frame(*d);
    EXPECT_EQ(target.r().rasterBytes(), (360u * 360 + 500u * 500) * 4);

    // Drawn, a raster is its texture alone; lost with the device, it is made again.
    EXPECT_EQ(target.r().rasterPixelBytes(), 0u);
    target.frame(*d);
    EXPECT_EQ(target.at(450, 450), 0xff00ffu) << "drawn again from the texture";
    rt::Image::releaseTextures(target.r().sdlRenderer());
    target.frame(*d);
    t.settle();
    target.frame(*d);
    EXPECT_EQ(target.at(450, 450), 0xff00ffu) << "made again after the texture was lost";

    // Over budget: the least recently used raster goes, once a frame has passed without it.
    target.r().setRasterBudget(600 * 600 * 4);
    d->setWidth(400);
    d->setHeight(400);
    target.frame(*d);
    t.settle();
    target.frame(*d);
    target.frame(*d);
    EXPECT_LE(target.r().rasterBytes(), 600u * 600 * 4);
}

TEST(SdlRenderer, TextIsDrawnInItsColourInsideItsBox) {
    TestRuntime t;
    Target target(1.0);
    auto f = std::make_shared<rt::TextField>();
    f->setSize(40);
    f->setColor(0x0000ff);
    f->setBackground(true);
    f->setBackgroundColor(0xffff00);
    f->setText("HHHH");
    f->setAutoSize(rt::AutoSize::left);
    f->setX(100);
    f->setY(200);
    target.frame(*f);
    int ink = 0, outside = 0;
    for (int y = 180; y < 300; ++y) {
        for (int x = 80; x < 400; ++x) {
            rt::Color c = target.at(x, y);
            bool inBox = x >= 100 && x < 100 + f->width() && y >= 200 && y < 200 + f->height();
            if (c == 0x0000ff) ++ink;
            if (!inBox && c != 0xffffff) ++outside;
        }
    }
    EXPECT_GT(ink, 100);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(target.at(101, 201), 0xffff00u) << "background in the gutter";
}

}  // namespace

namespace {

// Every pixel of the target, to compare two frames.
std::vector<rt::Color> pixels(const Target& target, int w, int h) {
    std::vector<rt::Color> all;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) all.push_back(target.at(x, y));
    return all;
}

// The largest difference of one colour channel between two frames.
int largestDifference(const std::vector<rt::Color>& a, const std::vector<rt::Color>& b) {
    int most = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int shift : {0, 8, 16})
            most = std::max(most, std::abs(int((a[i] >> shift) & 0xff) - int((b[i] >> shift) & 0xff)));
    return most;
}

}  // namespace

TEST(SdlRenderer, AStillLayerLooksTheSameComposedOnceAndFollowsItsChildren) {
    struct Case {
        const char* what;
        double childAlpha, layerAlpha, x;
        int tolerance;  // rounding of colours weighted by coverage
    };
    const Case cases[] = {
        {"opaque", 1, 1, 0, 0},
        {"half-transparent children", 0.5, 1, 0, 2},
        {"half-transparent layer", 1, 0.5, 0, 2},
        {"off the pixel grid", 1, 1, 0.7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestRuntime t;
        Target target;
        auto layer = std::make_shared<rt::Container>();
        layer->setX(c.x);
        layer->setAlpha(c.layerAlpha);
        auto picture = rt::Image::blank(10, 10);
        SDL_FillRect(picture->surface(), nullptr, SDL_MapRGBA(picture->surface()->format, 200, 40, 90, 255));
        for (int i = 0; i < 3; ++i) {
            auto tile = std::make_shared<rt::Bitmap>(picture);
            tile->setX(-30 + i * 13.3);
            tile->setY(20 + i * 7);
            tile->setScaleX(4);
            tile->setScaleY(4);
            tile->setAlpha(c.childAlpha);
            layer->addChild(tile);
        }
        target.frame(*layer);
        const auto direct = pixels(target, 60, 80);
        layer->setCacheAsBitmap(true);
        target.frame(*layer);
        EXPECT_EQ(target.r().cachedLayers(), 1u);
        EXPECT_LE(largestDifference(pixels(target, 60, 80), direct), c.tolerance);
        target.frame(*layer);  // from the composed picture
        EXPECT_LE(largestDifference(pixels(target, 60, 80), direct), c.tolerance);

        // A new child shows at once.
        auto more = std::make_shared<rt::Bitmap>(picture);
        more->setY(100);
        more->setScaleX(2);
        more->setScaleY(2);
        layer->addChild(more);
        target.frame(*layer);
        EXPECT_NE(target.at(5, 55), 0xffffffu);
    }
}

// A change anywhere inside a still layer (a grandchild moved, hidden, tinted, a text changed) shows
// in the next frame exactly as if the layer were drawn one by one.
// Two screens stacked show the same tiled background: one texture serves both until one of them
// changes.
TEST(SdlRenderer, StillLayersShowingTheSameShareOnePicture) {
    TestRuntime t;
    Target target;
    auto picture = rt::Image::blank(10, 10);
    SDL_FillRect(picture->surface(), nullptr, SDL_MapRGBA(picture->surface()->format, 200, 40, 90, 255));
    auto backdrop = [&] {
        auto layer = std::make_shared<rt::Container>();
        for (int i = 0; i < 3; ++i) {
            auto tile = std::make_shared<rt::Bitmap>(picture);
            tile->setX(i * 40);
            tile->setScaleX(4);
            tile->setScaleY(4);
            layer->addChild(tile);
        }
        layer->setCacheAsBitmap(true);
        return layer;
    };
    rt::Container root;
    auto below = backdrop(), above = backdrop();
    root.addChild(below);
    target.frame(root);
    const std::size_t one = target.r().layerBytes();
    ASSERT_GT(one, 0u);
    root.addChild(above);
    target.frame(root);
    EXPECT_EQ(target.r().cachedLayers(), 2u);
    EXPECT_EQ(target.r().layerBytes(), one) << "the second takes the first one's picture";
    EXPECT_EQ(target.at(50, 10), 0xc8285au);

    // Changed, the one above gets a picture of its own and the one below keeps its own.
    auto mark = std::make_shared<rt::Shape>();
    mark->fillRect({0, 0, 20, 20}, 0x00ff00);
    above->addChild(mark);
    target.frame(root);
    EXPECT_EQ(target.r().layerBytes(), 2 * one);
    EXPECT_EQ(target.at(5, 5), 0x00ff00u);
    root.removeChild(above.get());
    target.frame(root);
    EXPECT_EQ(target.at(5, 5), 0xc8285au) << "the one below shows what it showed";
}

TEST(SdlRenderer, AStillLayerFollowsChangesDeepInside) {
    TestRuntime t;
    Target target;
    auto layer = std::make_shared<rt::Container>();
    auto inner = std::make_shared<rt::Container>();
    layer->addChild(inner);
    auto picture = rt::Image::blank(10, 10);
    SDL_FillRect(picture->surface(), nullptr, SDL_MapRGBA(picture->surface()->format, 200, 40, 90, 255));
    auto tile = std::make_shared<rt::Bitmap>(picture);
    tile->setScaleX(4);
    tile->setScaleY(4);
    inner->addChild(tile);
    auto more = std::make_shared<rt::Container>();
    inner->addChild(more);
    layer->setCacheAsBitmap(true);
    target.frame(*layer);
    ASSERT_EQ(target.r().cachedLayers(), 1u);

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"a grandchild moved", [&] { tile->setX(37.5); }},
        {"a grandchild tinted", [&] { tile->setTint(0x00ff00); }},
        {"a child container moved", [&] { inner->setY(21); }},
        {"a grandchild added to a child container",
         [&] {
             auto extra = std::make_shared<rt::Bitmap>(picture);
             extra->setX(120);
             more->addChild(extra);
         }},
        {"a grandchild hidden", [&] { tile->setVisible(false); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        target.frame(*layer);
        const auto composed = pixels(target, 150, 100);
        layer->setCacheAsBitmap(false);
        target.frame(*layer);
        EXPECT_EQ(largestDifference(pixels(target, 150, 100), composed), 0);
        layer->setCacheAsBitmap(true);
        target.frame(*layer);
    }
}

// Tiles laid edge to edge, at a window scale that puts their edges between pixels, must meet:
// a background showed a line of what lay beneath it where two rows of tiles met.
TEST(SdlRenderer, ScaledTilesMeetWithoutAGap) {
    TestRuntime t;
    for (bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "composed once" : "drawn one by one");
        Target target(706.0 / 600);
        auto layer = std::make_shared<rt::Container>();
        auto picture = rt::Image::blank(37, 37);
        SDL_FillRect(picture->surface(), nullptr, SDL_MapRGBA(picture->surface()->format, 20, 90, 200, 255));
        for (double y = -100; y < 1000; y += 37)
            for (double x = -100; x < 600; x += 37) {
                auto tile = std::make_shared<rt::Bitmap>(picture);
                tile->setX(x);
                tile->setY(y);
                layer->addChild(tile);
            }
        layer->setCacheAsBitmap(cached);
        target.frame(*layer);
        int gaps = 0;
        for (int y = 0; y < 1000 * 706 / 600; y += 1)
            for (int x = 0; x < 706; x += 7) gaps += target.at(x, y) != 0x145ac8u;
        EXPECT_EQ(gaps, 0);
    }
}

TEST(SdlRenderer, AStillLayerNoLongerDrawnLetsItsPictureGo) {
    TestRuntime t;
    Target target;
    auto root = std::make_shared<rt::Container>();
    auto layer = std::make_shared<rt::Container>();
    layer->setCacheAsBitmap(true);
    auto tile = std::make_shared<rt::Bitmap>(rt::Image::blank(20, 20));
    layer->addChild(tile);
    root->addChild(layer);
    target.frame(*root);
    EXPECT_EQ(target.r().cachedLayers(), 1u);
    layer->setVisible(false);
    for (int i = 0; i < 5; ++i) target.frame(*root);
    EXPECT_EQ(target.r().cachedLayers(), 0u);
}

namespace {

// A drawing of one colour, 100 px square, its document loaded.
std::shared_ptr<rt::Drawing> solidDrawing(TestRuntime& t, const char* fill) {
    auto d = std::make_shared<rt::Drawing>();
    d->loadSvg(
        std::string(
            R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill=")") +
        fill + R"("/></svg>)");
    t.settle();
    d->setWidth(100);
    d->setHeight(100);
    return d;
}

}  // namespace

// Over budget, a raster the last frame drew stays (dropping it would only have it made again at
// once, frame after frame); one no longer drawn goes.
TEST(SdlRenderer, RastersTheLastFrameDrewOutlastTheBudget) {
    TestRuntime t;
    Target target(1.0);
    target.r().setRasterBudget(1);
    auto a = solidDrawing(t, "#ff0000"), b = solidDrawing(t, "#00ff00"), c = solidDrawing(t, "#0000ff");
    b->setX(200);
    c->setX(400);
    rt::Container root;
    root.addChild(a);
    root.addChild(b);
    target.frame(root);
    t.settle();
    target.frame(root);
    EXPECT_EQ(target.at(50, 50), 0xff0000u);
    EXPECT_EQ(target.at(250, 50), 0x00ff00u);
    EXPECT_EQ(target.r().rasterBytes(), 2u * 100 * 100 * 4) << "both drawn: both kept over the budget";

    root.removeChild(a.get());
    root.addChild(c);
    target.frame(root);
    t.settle();
    target.frame(root);
    EXPECT_EQ(target.at(250, 50), 0x00ff00u);
    EXPECT_EQ(target.at(450, 50), 0x0000ffu);
    EXPECT_EQ(target.r().rasterBytes(), 2u * 100 * 100 * 4) << "the one no longer drawn went";
    EXPECT_EQ(target.r().rastersPending(), 0u) << "nothing drawn is asked for again";
}

// A raster on its way counts against the budget: those of drawings no longer drawn go when it is
// asked for, so the cache never holds them and it at once.
TEST(SdlRenderer, ARasterOnItsWayMakesRoomBeforeItComes) {
    TestRuntime t;
    Target target(1.0);
    const std::size_t one = 100 * 100 * 4;
    target.r().setRasterBudget(2 * one);
    auto left = solidDrawing(t, "#ff0000"), stays = solidDrawing(t, "#00ff00"),
         next = solidDrawing(t, "#0000ff");
    stays->setX(200);
    next->setX(400);
    rt::Container root;
    root.addChild(left);
    root.addChild(stays);
    target.frame(root);
    t.settle();
    target.frame(root);
    ASSERT_EQ(target.r().rasterBytes(), 2 * one);

    root.removeChild(left.get());
    root.addChild(next);
    target.frame(root);  // asks for the new one
    EXPECT_EQ(target.r().rastersPending(), 1u);
    EXPECT_EQ(target.r().rasterBytes(), one) << "the one no longer drawn made room at the asking";
    t.settle();
    target.frame(root);
    EXPECT_EQ(target.r().rasterBytes(), 2 * one);
    EXPECT_EQ(target.at(250, 50), 0x00ff00u);
    EXPECT_EQ(target.at(450, 50), 0x0000ffu);
}

// Within the budget, a raster none of the last 1800 frames drew goes (half a minute of drawing:
// a screen left a while ago is drawn afresh if it comes back), and so does one whose drawing is
// gone (another content pack's); one drawn all along stays.
TEST(SdlRenderer, RastersUnseenForLongOrOfDrawingsGoneGo) {
    TestRuntime t;
    Target target(1.0);
    const std::size_t one = 100 * 100 * 4;
    auto kept = solidDrawing(t, "#ff0000"), left = solidDrawing(t, "#00ff00"),
         gone = solidDrawing(t, "#0000ff");
    left->setX(200);
    gone->setX(400);
    rt::Container root;
    for (auto* d : {&kept, &left, &gone}) root.addChild(*d);
    target.frame(root);
    t.settle();
    target.frame(root);
    ASSERT_EQ(target.r().rasterBytes(), 3 * one);

    root.removeChild(left.get());
    root.removeChild(gone.get());
    gone.reset();
    target.frame(root);
    EXPECT_EQ(target.r().rasterBytes(), 2 * one) << "the drawing gone takes its raster with it";
    for (int i = 0; i < 1790; ++i) target.frame(root);
    EXPECT_EQ(target.r().rasterBytes(), 2 * one) << "1791 frames unseen: kept for a return";
    for (int i = 0; i < 20; ++i) target.frame(root);
    EXPECT_EQ(target.r().rasterBytes(), one) << "1811 frames unseen: gone; the one drawn all along stays";
    EXPECT_EQ(target.at(50, 50), 0xff0000u);
}

TEST(SdlRenderer, TheRasterBudgetFollowsTheScreenUnlessGiven) {
    const std::size_t mb = std::size_t{1} << 20;
    const struct {
        double scale;
        std::size_t budget;
    } cases[] = {
        {0.5, 16 * mb},                         // a tiny target still keeps a useful cache
        {2, std::size_t(1200) * 2000 * 4 * 3},  // three screenfuls
        {4.4, 128 * mb},                        // a huge one is capped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        TestRuntime t;
        Target target(c.scale);
        target.frame(rt::Container{});
        EXPECT_EQ(target.r().rasterBudget(), c.budget);
        target.r().setRasterBudget(mb);
        target.frame(rt::Container{});
        EXPECT_EQ(target.r().rasterBudget(), mb) << "a given budget stays";
    }
}

namespace {
std::shared_ptr<rt::Image> solid(int w, int h, Uint8 r, Uint8 g, Uint8 b, Uint8 a = 255) {
    auto image = rt::Image::blank(w, h);
    SDL_FillRect(image->surface(), nullptr, SDL_MapRGBA(image->surface()->format, r, g, b, a));
    return image;
}
}  // namespace

// An opaque picture is copied without blending and, where it hides the whole stage, without the
// fill beneath it; what it leaves uncovered, or lets show through, still gets the fill.
TEST(SdlRenderer, TheFrameIsFilledWhereverAnOpaquePictureDoesNotHideIt) {
    TestRuntime t;
    struct Case {
        const char* name;
        double width, alpha;
        rt::Color left, right;  // at x 100 and x 500 of the stage
    };
    const Case cases[] = {
        {"covers the stage", 600, 1, 0x0000ff, 0x0000ff},
        {"covers the left half", 300, 1, 0x0000ff, 0xffffff},
        {"half transparent over the stage", 600, 0.5, 0x7f7fff, 0x7f7fff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Target target(1.0);
        auto red = std::make_shared<rt::Bitmap>(solid(600, 1000, 255, 0, 0));
        target.frame(*red);
        ASSERT_EQ(target.at(500, 500), 0xff0000u);
        // Twice the size shown in each direction: scaled once on the software renderer.
        auto blue = std::make_shared<rt::Bitmap>(solid(int(c.width * 2), 2000, 0, 0, 255));
        blue->setScaleX(0.5);
        blue->setScaleY(0.5);
        blue->setAlpha(c.alpha);
        target.frame(*blue);
        for (auto [x, want] : {std::pair{100, c.left}, std::pair{500, c.right}}) {
            rt::Color got = target.at(x, 500);
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(int((got >> shift) & 0xff), int((want >> shift) & 0xff), 2) << "x " << x;
        }
    }
}

// A picture shown scaled keeps its colours and its edges where they belong, whether it sits in
// the target or crosses its edge, and as it moves by fractions of a pixel.
TEST(SdlRenderer, ScaledPicturesLandWhereTheyAreShown) {
    TestRuntime t;
    Target target(706.0 / 600);
    auto image = rt::Image::blank(40, 40);
    SDL_Surface* s = image->surface();
    // Left half green, right half half-transparent black.
    SDL_Rect left{0, 0, 20, 40}, right{20, 0, 20, 40};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 0, 255, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 0, 128));
    auto b = std::make_shared<rt::Bitmap>(image);
    b->setScaleX(2);
    b->setScaleY(2);
    const double k = 706.0 / 600;
    for (double x : {100.0, 100.3, 100.6, -40.0, 560.0}) {
        SCOPED_TRACE(x);
        b->setX(x);
        b->setY(200);
        target.frame(*b);
        auto at = [&](double sx, double sy) { return target.at(int(sx * k), int(sy * k)); };
        if (x + 20 > 0) {
            EXPECT_EQ(at(x + 20, 240), 0x00ff00u);
        }
        if (x + 60 < 600) {
            EXPECT_NEAR(int(at(x + 60, 240) >> 16), 127, 2) << "black at half over white";
        }
        if (x > 2) {
            EXPECT_EQ(at(x - 2, 240), 0xffffffu);
        }
        EXPECT_EQ(at(x + 20 > 0 ? x + 20 : 1, 283), 0xffffffu) << "below it";
    }
}

namespace {

// An opaque picture with a pattern in it, so that a part drawn in the wrong place shows.
std::shared_ptr<rt::Image> pattern(int w, int h, Uint8 alpha) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[y * s->pitch / 4 + x] =
                SDL_MapRGBA(s->format, Uint8(x * 7), Uint8(y * 5), Uint8((x ^ y) * 3), alpha);
    return rt::Image::fromSurface(s);
}

}  // namespace

// A picture gliding at one scale is scaled once for a software target, at the size it is shown,
// and not uploaded whole for it first: whatever fraction of a pixel it stands on, every frame
// copies that one scaled copy.
TEST(SdlRenderer, AGlidingPictureIsScaledOnceAtItsShownSize) {
    TestRuntime t;
    const double k = 706.0 / 600;
    Target target(k);
    auto b = std::make_shared<rt::Bitmap>(pattern(90, 70, 200));
    b->setScaleX(1.5);
    b->setScaleY(1.5);
    b->setY(300);
    const std::size_t before = rt::Image::textureBytesHeld();
    const auto shown = std::size_t(std::ceil(90 * 1.5 * k)) * std::size_t(std::ceil(70 * 1.5 * k)) * 4;
    for (int i = 0; i < 30; ++i) {
        b->setX(100 + i * 0.37);
        target.frame(*b);
        ASSERT_EQ(rt::Image::textureBytesHeld() - before, shown) << "frame " << i;
    }
}

// While a tween changes its size at every frame, a picture is copied scaled in runs of its tiles,
// clear ones left out: the runs meet without a seam and the clear part shows what lies under it.
TEST(SdlRenderer, AGrowingPictureShowsWholeWithoutItsClearPart) {
    TestRuntime t;
    const double k = 706.0 / 600;
    Target target(k);
    // Clear on the left; green on the right, where every other tile has one pixel not quite
    // opaque, so that runs of solid and partly covered tiles alternate along each row.
    auto image = rt::Image::blank(192, 96);
    SDL_Surface* s = image->surface();
    SDL_Rect right{64, 0, 128, 96};
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 200, 0, 255));
    for (int tx = 3; tx < 6; tx += 2)
        for (int ty = 0; ty < 3; ++ty) {
            SDL_Rect dot{tx * 32 + 5, ty * 32 + 5, 1, 1};
            SDL_FillRect(s, &dot, SDL_MapRGBA(s->format, 0, 200, 0, 250));
        }
    auto b = std::make_shared<rt::Bitmap>(image);
    b->setX(50.3);
    b->setY(100.6);
    auto green = [](rt::Color c) { return (c >> 16) < 12 && ((c >> 8) & 0xff) > 190 && (c & 0xff) < 12; };
    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE(frame);
        const double scale = 1.1 + 0.037 * frame;
        b->setScaleX(scale);
        b->setScaleY(scale);
        target.frame(*b);
        // Inside each part, a pixel in from its edges.
        const int left = int(std::ceil(50.3 * k)) + 1, mid = int((50.3 + 64 * scale) * k);
        const int end = int((50.3 + 192 * scale) * k) - 2;
        const int top = int(std::ceil(100.6 * k)) + 1, bottom = int((100.6 + 96 * scale) * k) - 2;
        int wrong = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x < mid - 1; ++x) wrong += target.at(x, y) != 0xffffffu;
            for (int x = mid + 2; x <= end; ++x) wrong += !green(target.at(x, y));
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(SdlRenderer, AFrameDrawnWhereItChangedLeavesNothingBehind) {
    struct Scene {
        std::shared_ptr<rt::Container> root = std::make_shared<rt::Container>();
        std::shared_ptr<rt::Shape> box = std::make_shared<rt::Shape>();
        std::shared_ptr<rt::Bitmap> picture = std::make_shared<rt::Bitmap>(pattern(60, 40, 160));
        std::shared_ptr<rt::TextField> text = std::make_shared<rt::TextField>();
        std::shared_ptr<rt::Container> layer = std::make_shared<rt::Container>();
        std::shared_ptr<rt::Shape> inLayer = std::make_shared<rt::Shape>();
        Scene() {
            root->addChild(std::make_shared<rt::Bitmap>(pattern(300, 500, 255)))->setScaleX(2);
            root->getChildAt(0)->setScaleY(2);
            box->fillRect({0, 0, 120, 80}, 0xff0000, 0.8, 12);
            box->setX(50.3);
            box->setY(60.6);
            root->addChild(box);
            picture->setX(100);
            picture->setY(100);
            root->addChild(picture);
            text->setSize(30);
            text->setText("Aa");
            text->setAutoSize(rt::AutoSize::left);
            text->setX(300);
            text->setY(400);
            root->addChild(text);
            inLayer->fillRect({0, 0, 80, 80}, 0x00ff00, 0.5);
            layer->addChild(inLayer);
            layer->setCacheAsBitmap(true);
            layer->setX(350);
            layer->setY(600);
            root->addChild(layer);
        }
    };
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
    };
    const Case cases[] = {
        {"moved by a fraction", [](Scene& s) { s.box->setX(57.8); }},
        {"moved onto another", [](Scene& s) { s.picture->setX(310), s.picture->setY(405); }},
        // Only part of the rounded box is drawn again, clipped.
        {"moved across a rounded box", [](Scene& s) { s.picture->setX(80), s.picture->setY(70); }},
        {"hidden", [](Scene& s) { s.picture->setVisible(false); }},
        {"removed", [](Scene& s) { s.root->removeChild(s.text.get()); }},
        {"text changed", [](Scene& s) { s.text->setText("Bb Cc"); }},
        {"fainter", [](Scene& s) { s.box->setAlpha(0.3); }},
        {"tinted", [](Scene& s) { s.picture->setTint(0x3080ff); }},
        {"turned", [](Scene& s) { s.picture->setRotation(30); }},
        {"brought to the front", [](Scene& s) { s.root->setChildIndex(s.box.get(), 4); }},
        {"sent to the back", [](Scene& s) { s.root->setChildIndex(s.layer.get(), 1); }},
        {"changed inside a still layer", [](Scene& s) { s.inLayer->setX(40); }},
        {"added",
         [](Scene& s) { s.root->addChild(std::make_shared<rt::Bitmap>(pattern(30, 30, 200)))->setX(20); }},
        {"nothing", [](Scene&) {}},
    };
    TestRuntime t;
    for (const Case& c : cases) {
        Scene scene;
        Target damaged, whole;
        whole.r().setDamageTracking(false);
        // Settled: pictures new to a frame are drawn once as they first are, then as they stay.
        damaged.frame(*scene.root);
        damaged.frame(*scene.root);
        c.change(scene);
        damaged.frame(*scene.root);
        whole.frame(*scene.root);
        EXPECT_TRUE(damaged.samePixels(whole)) << c.what;
        EXPECT_FALSE(damaged.r().frameWhole()) << c.what;
        if (std::string(c.what) == "nothing") {
            EXPECT_TRUE(damaged.r().damage().empty());
        }
    }
}
