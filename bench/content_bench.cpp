// Reading content at the size limits: what start-up does on the app thread with the largest
// content file the loader accepts, and what a save reads back from the largest store record.
// Each case on the app thread should stay well under the 100 ms a frame may wait.

#include <benchmark/benchmark.h>

#include <string>

#include "app/model/Model.h"
#include "runtime/core/Limits.h"
#include "runtime/io/Store.h"
#include "runtime/render/SvgDocument.h"

namespace {

// Fills the content file up to the loader's limit with copies of `piece`.
std::string contentAtTheLimit(const std::string& piece) {
    const std::string head = "<App><Language>English</Language><AlphabetDataRoot>";
    const std::string tail = "</AlphabetDataRoot></App>";
    std::string text = head;
    while (text.size() + piece.size() + tail.size() <= rt::limits::textFileBytes) text += piece;
    return text + tail;
}

void parseAndSet(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        auto document = Model::parse(text);
        Model::setContent(document);
        benchmark::DoNotOptimize(Model::letterRideList.size());
        Model::setContent(nullptr);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The most letters a file of that size can hold, nearly all of them left out.
void BM_ContentOfBareLetters(benchmark::State& state) {
    parseAndSet(state, contentAtTheLimit("<Letter/>"));
}
BENCHMARK(BM_ContentOfBareLetters)->Unit(benchmark::kMillisecond);

// Whole letters with a word each: more to walk in every kept letter.
void BM_ContentOfFullLetters(benchmark::State& state) {
    parseAndSet(state, contentAtTheLimit(
                           "<Letter id=\"1\" EligibleForGame=\"1\"><Name>A</Name><ImageUrl>a.png</ImageUrl>"
                           "<Audios><AudioLetter>a.mp3</AudioLetter></Audios><Words><Word><Name>w</Name>"
                           "<ImageUrl>w.png</ImageUrl></Word></Words></Letter>"));
}
BENCHMARK(BM_ContentOfFullLetters)->Unit(benchmark::kMillisecond);

// One letter whose name fills the file, cut on reading.
void BM_ContentOfOneHugeName(benchmark::State& state) {
    const std::string text = "<App><AlphabetDataRoot><Letter><Name>" +
                             std::string(rt::limits::textFileBytes - 64, 'W') +
                             "</Name></Letter></AlphabetDataRoot></App>";
    parseAndSet(state, text);
}
BENCHMARK(BM_ContentOfOneHugeName)->Unit(benchmark::kMillisecond);

// A drawing of the largest accepted size: 2 MiB of small rectangles.
std::string svgAtTheLimit(const std::string& end) {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">";
    while (svg.size() + end.size() + 64 < rt::limits::textFileBytes)
        svg += "<rect x=\"1\" y=\"1\" width=\"2\" height=\"2\"/>";
    return svg + end + "</svg>";
}

// The depth scan that guards the SVG parser, alone: the whole drawing is scanned and, nested too
// deep at its very end, refused before the parser sees it.
void BM_SvgDepthScanAtTheLimit(benchmark::State& state) {
    std::string deep;
    for (int i = 0; i <= rt::SvgDocument::maxDepth; ++i) deep += "<g>";
    for (int i = 0; i <= rt::SvgDocument::maxDepth; ++i) deep += "</g>";
    const std::string svg = svgAtTheLimit(deep);
    for (auto _ : state) benchmark::DoNotOptimize(rt::SvgDocument::parse(svg));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * svg.size()));
}
BENCHMARK(BM_SvgDepthScanAtTheLimit)->Unit(benchmark::kMillisecond);

// The whole parse of that drawing by librsvg: work for a worker (drawings of the content pack are
// parsed there), not for a frame; the library artwork parsed on the app thread is under 20 KB.
void BM_SvgParseAtTheLimitOnAWorker(benchmark::State& state) {
    const std::string svg = svgAtTheLimit("");
    for (auto _ : state) benchmark::DoNotOptimize(rt::SvgDocument::parse(svg));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * svg.size()));
}
BENCHMARK(BM_SvgParseAtTheLimitOnAWorker)->Unit(benchmark::kMillisecond);

void BM_StoreRecordAtTheLimit(benchmark::State& state) {
    std::string record = "{\"letterId\": 3, \"pad\": [";
    while (record.size() + 16 < rt::limits::storeRecordBytes) record += "[1, 2, 3], ";
    record += "0]}";
    for (auto _ : state) benchmark::DoNotOptimize(rt::Store::parseRecord(record));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * record.size()));
}
BENCHMARK(BM_StoreRecordAtTheLimit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
