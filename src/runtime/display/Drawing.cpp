/*
 * Turns SVG text into a document that can be drawn, by two routes. loadSvg parses on a worker and
 * posts the result back, while fromLibrary reads and parses during the call and shares documents
 * by path. Both end in setDocument, which fixes the intrinsic size that contentBounds and draw
 * use.
 */
#include "runtime/display/Drawing.h"

#include <map>

#include "runtime/core/AppPath.h"
#include "runtime/core/Limits.h"
#include "runtime/core/Services.h"
#include "runtime/core/WorkerPool.h"
#include "runtime/io/RegularFile.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/SvgDocument.h"

namespace rt {

void Drawing::loadSvg(std::string svgText) {
    // Each load takes a new number and its result is dropped if a later load has started, so a
    // slow parse cannot overwrite newer artwork.
    unsigned generation = ++generation_;
    auto deliver = guard([this, generation](std::shared_ptr<SvgDocument> doc, const std::string& error) {
        if (generation != generation_) return;
        if (!doc) {
            Event failed(Event::IO_ERROR);
            failed.data = error;
            dispatchEvent(failed);
            return;
        }
        setDocument(doc, doc->width(), doc->height());
        dispatchEvent(Event::LAYOUT);
    });
    auto job = [text = std::move(svgText), deliver](const Poster& poster) mutable {
        std::string error;
        auto doc = SvgDocument::parse(text, &error);
        poster.post([deliver, doc, error]() mutable { deliver(doc, error); });
    };
    // Without running services nothing is submitted, and neither LAYOUT nor IO_ERROR follows.
    if (Services::current()) Services::current()->workers().submit(std::move(job));
}

namespace {
// Parsed documents by path; a failed path stays cached as empty so it is reported once.
std::map<std::string, std::shared_ptr<SvgDocument>>& libraryDocuments() {
    static std::map<std::string, std::shared_ptr<SvgDocument>> parsed;
    return parsed;
}
}  // namespace

void Drawing::forgetLibrary() {
    libraryDocuments().clear();
}

std::shared_ptr<Drawing> Drawing::fromLibrary(const std::string& relativePath) {
    auto& parsed = libraryDocuments();
    auto drawing = std::make_shared<Drawing>();
    std::string why;
    auto path = resolveAppPath(relativePath, &why);
    // The resolved path is the key, so different spellings that resolve alike share one document.
    // An unresolved path is stored under its relative form, which lets the failure be remembered
    // too.
    std::string key = path ? *path : relativePath;
    auto it = parsed.find(key);
    if (it == parsed.end()) {
        std::shared_ptr<SvgDocument> doc;
        RegularFile::Read file;
        if (path) file = RegularFile::read(*path, limits::textFileBytes);
        // A path that was turned down is recorded as a refused read, so the log line below can
        // give the reason.
        if (!why.empty()) {
            file.refused = true;
            file.error = why;
        }
        if (!file.ok) {
            if (Services::current())
                Services::current()->log("Library artwork not found: " + relativePath +
                                         (file.refused ? ": " + file.error : std::string()));
        } else {
            std::string error;
            doc = SvgDocument::parse(file.data, &error);
            if (!doc && Services::current())
                Services::current()->log("Library artwork broken: " + relativePath + ": " + error);
        }
        // A null document is stored as well, so later calls skip both the read and the log until
        // forgetLibrary.
        it = parsed.emplace(key, doc).first;
    }
    if (it->second) drawing->setDocument(it->second, it->second->width(), it->second->height());
    return drawing;
}

void Drawing::setDocument(std::shared_ptr<SvgDocument> document, double w, double h) {
    document_ = std::move(document);
    intrinsicW_ = w;
    intrinsicH_ = h;
    // A null document returns the drawing to its empty state with no bounds.
    laidOut_ = document_ != nullptr;
    changed();
}

Rect Drawing::contentBounds() const {
    if (!laidOut_) return {};
    return {0, 0, intrinsicW_, intrinsicH_};
}

void Drawing::draw(Renderer& renderer, const DrawState& state) const {
    if (document_)
        renderer.drawDrawing(state.matrix, document_, intrinsicW_, intrinsicH_, state.alpha, state.tint);
}

}  // namespace rt
