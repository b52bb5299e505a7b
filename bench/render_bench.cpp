// Rasterizing pictures and drawing a typical screen on the software target the headless runs use.

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "runtime/display/Bitmap.h"
#include "runtime/display/Container.h"
#include "runtime/display/Drawing.h"
#include "runtime/display/TextField.h"
#include "runtime/render/Image.h"
#include "runtime/render/SdlRenderer.h"
#include "runtime/render/SvgDocument.h"
#include "runtime/text/FontLibrary.h"

namespace {

// Root of the source tree, set at compile time, so assets are found whatever directory the
// benchmark is run from.
const std::string source = ABCPLAY_SOURCE_DIR;

// Stands in when no word picture can be read, so the benchmarks still have something to parse and
// draw.
const char* fallbackSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 36 36">
<circle cx="18" cy="18" r="16" fill="#f4900c"/><path d="M10 14c2-4 14-4 16 0s-4 12-8 12-10-8-8-12z" fill="#77b255"/>
<ellipse cx="13" cy="15" rx="2" ry="3" fill="#292f33"/><ellipse cx="23" cy="15" rx="2" ry="3" fill="#292f33"/></svg>)";

// Returns the texts of the first eight .svg files by name, or the fallback alone. The list is
// never empty, which callers rely on when they take an index modulo its size.
std::vector<std::string> wordPictures() {
    std::vector<std::string> texts;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // With the error code, a missing folder yields an empty range instead of an exception, and the
    // fallback takes over.
    for (const auto& e : std::filesystem::directory_iterator(source + "/Assets/Images/WordImages", ec)) {
        if (e.path().extension() == ".svg") files.push_back(e.path());
    }
    // Directory order is unspecified. Sorting before the cut at eight keeps the choice of pictures
    // the same from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f);
        std::ostringstream s;
        s << in.rdbuf();
        texts.push_back(s.str());
        if (texts.size() == 8) break;
    }
    if (texts.empty()) texts.push_back(fallbackSvg);
    return texts;
}

std::vector<std::shared_ptr<rt::SvgDocument>> documents() {
    std::vector<std::shared_ptr<rt::SvgDocument>> docs;
    for (const auto& text : wordPictures()) {
        // Texts that do not parse are left out, so there may be fewer documents than texts.
        if (auto d = rt::SvgDocument::parse(text)) docs.push_back(d);
    }
    return docs;
}

void BM_ParseSvg(benchmark::State& state) {
    auto texts = wordPictures();
    size_t i = 0;
    // Cycles through the pictures, so the time is an average over the set and not that of a single
    // file.
    for (auto _ : state) benchmark::DoNotOptimize(rt::SvgDocument::parse(texts[i++ % texts.size()]));
}
BENCHMARK(BM_ParseSvg)->Unit(benchmark::kMicrosecond);

// One word picture at the 360 px it is shown at on a slide.
void BM_RasterizeSvg360(benchmark::State& state) {
    auto docs = documents();
    size_t i = 0;
    for (auto _ : state) {
        const auto& d = docs[i++ % docs.size()];
        // The height follows the picture's proportions: 100 x 50 becomes 360 x 180. The lower
        // bound of 1 keeps a very flat picture from rounding to a height of zero.
        int w = 360, h = std::max(1, int(360 * d->height() / d->width()));
        benchmark::DoNotOptimize(d->rasterize(w, h));
    }
}
BENCHMARK(BM_RasterizeSvg360)->Unit(benchmark::kMillisecond);

// A screen drawn in memory, without a window. The surface holds the pixels, the SDL renderer draws
// into it and the SdlRenderer wraps that one, so each must outlive the next.
struct Screen {
    SDL_Surface* surface;
    SDL_Renderer* sdl;
    std::unique_ptr<rt::SdlRenderer> renderer;
    std::shared_ptr<rt::Container> root = std::make_shared<rt::Container>();
    std::vector<std::shared_ptr<rt::TextField>> labels;

    // A 600 x 1000 stage at scale 1.8: 8 drawings, 8 text labels and 20 bitmaps.
    Screen() {
        rt::FontLibrary::shared().setFontFolder(source + "/Assets/Fonts");
        const double scale = 1.8;
        // 1080 x 1800 pixels. The same scale goes to the SdlRenderer, so the scene below is laid
        // out in stage units.
        surface = SDL_CreateRGBSurfaceWithFormat(0, int(600 * scale), int(1000 * scale), 32,
                                                 SDL_PIXELFORMAT_ARGB8888);
        sdl = SDL_CreateSoftwareRenderer(surface);
        renderer = std::make_unique<rt::SdlRenderer>(sdl, scale);

        auto docs = documents();
        for (int i = 0; i < 8; ++i) {
            auto d = std::make_shared<rt::Drawing>();
            // With fewer than eight documents they are reused, so there are still eight drawings.
            const auto& doc = docs[i % docs.size()];
            d->setDocument(doc, doc->width(), doc->height());
            d->setWidth(140);
            // Copies the scale that setWidth has just produced, so the proportions are kept. It
            // must follow setWidth.
            d->setScaleY(d->scaleX());
            d->setX(10 + (i % 4) * 148);
            d->setY(20 + (i / 4) * 300);
            root->addChild(d);
        }
        SDL_Surface* png = IMG_Load((source + "/Assets/Images/AppImages/App1.png").c_str());
        // Without the file a blank picture takes its place, so the frame still has twenty bitmaps.
        auto image = png ? rt::Image::fromSurface(png) : rt::Image::blank(96, 96);
        for (int i = 0; i < 20; ++i) {
            auto b = std::make_shared<rt::Bitmap>(image);
            b->setWidth(80);
            b->setScaleY(b->scaleX());
            b->setX(20 + (i % 5) * 115);
            b->setY(620 + (i / 5) * 90);
            // Turns numbers 0, 3, 6 and so on to 18, seven of the twenty, so the frame mixes
            // upright and rotated copies.
            b->setRotation(i % 3 == 0 ? 10 : 0);
            root->addChild(b);
        }
        const char* fonts[] = {"CeesHand", "SourceSans", "MyriadPro", "KrutiDev"};
        for (int i = 0; i < 8; ++i) {
            auto t = std::make_shared<rt::TextField>();
            t->setFont(fonts[i % 4]);
            t->setSize(36);
            t->setColor(0x333366);
            // Labels 3 and 7 use the fourth font and get their own text; the others read "Apple
            // 0", "Apple 1" and so on.
            t->setText(i % 4 == 3 ? "vukj" : "Apple " + std::to_string(i));
            t->setAutoSize(rt::AutoSize::left);
            t->setX(20 + (i % 2) * 300);
            t->setY(200 + (i / 2) * 100);
            root->addChild(t);
            labels.push_back(t);
        }
        frame();  // warm: rasters and text pictures made once
    }
    // Takes things down from the top: display objects first, then the wrapper, the SDL renderer it
    // draws through and last the surface beneath. The root itself outlives this body, so its
    // children are removed explicitly.
    ~Screen() {
        root->removeChildren();
        labels.clear();
        renderer.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    void frame() {
        renderer->clear(0xffffff);
        root->render(*renderer, {});
        renderer->finishFrame();
        // SDL may queue draw commands until the present, so presenting here keeps their cost
        // inside the measured frame.
        SDL_RenderPresent(sdl);
    }
};

// The whole frame (7), and each kind alone: 1 drawings, 2 bitmaps, 4 texts; 0 is the clear alone.
void BM_FrameStatic(benchmark::State& state) {
    Screen screen;
    auto parts = state.range(0);
    for (const auto& child : screen.root->children()) {
        // The screen was warmed with everything visible; now each child is shown only if its
        // kind's bit is set. With 2, bitmaps stay (2 & 2) while drawings (2 & 1) and texts (2 & 4)
        // are hidden. Whatever is neither drawing nor bitmap counts as text.
        bool drawing = dynamic_cast<rt::Drawing*>(child.get()),
             bitmap = dynamic_cast<rt::Bitmap*>(child.get());
        child->setVisible(parts & (drawing ? 1 : bitmap ? 2 : 4));
    }
    for (auto _ : state) screen.frame();
}
BENCHMARK(BM_FrameStatic)->Unit(benchmark::kMillisecond)->Arg(7)->Arg(0)->Arg(1)->Arg(2)->Arg(4);

// The same frame with one label's text changing every frame (a counting score).
void BM_FrameOneLabelChanging(benchmark::State& state) {
    Screen screen;
    int n = 0;
    for (auto _ : state) {
        // The counter makes the text new every time, so a picture made for an earlier text cannot
        // serve again.
        screen.labels[0]->setText("Score " + std::to_string(n++));
        screen.frame();
    }
}
BENCHMARK(BM_FrameOneLabelChanging)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
