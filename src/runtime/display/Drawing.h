#pragma once

#include <memory>
#include <string>

#include "runtime/display/DisplayObject.h"

namespace rt {

class SvgDocument;

// An SVG drawing. The text is parsed on a worker; when the drawing knows its intrinsic size it
// dispatches Event::LAYOUT (on the app thread), and from then on it has a size and can be scaled.
// It is rasterized on a worker at the size it is shown, so it stays sharp at any scale; until a
// raster of the right size arrives, the nearest one is drawn stretched. A text that does not parse
// dispatches Event::IO_ERROR with the parser's message and stays empty.
class Drawing : public DisplayObject {
  public:
    Drawing() = default;
    void loadSvg(std::string svgText);

    // Artwork of the app's own library (a path relative to the app folder, such as
    // "Assets/Library/Star.svg"), parsed at once and only once per run; laid out on return. A
    // missing or broken file is logged and gives an empty drawing.
    static std::shared_ptr<Drawing> fromLibrary(const std::string& relativePath);
    // Forgets the library artwork parsed so far (the app moves to another content pack): drawings
    // that show some keep it, and it goes with them, rasters and all.
    static void forgetLibrary();

    bool laidOut() const { return laidOut_; }
    double intrinsicWidth() const { return intrinsicW_; }
    double intrinsicHeight() const { return intrinsicH_; }

    Rect contentBounds() const override;
    void draw(Renderer& renderer, const DrawState& state) const override;

    // Internal: filled in by the worker (on the app thread).
    void setDocument(std::shared_ptr<SvgDocument> document, double w, double h);
    const std::shared_ptr<SvgDocument>& document() const { return document_; }

  private:
    std::shared_ptr<SvgDocument> document_;
    double intrinsicW_ = 0, intrinsicH_ = 0;
    bool laidOut_ = false;
    unsigned generation_ = 0;
};

}  // namespace rt
