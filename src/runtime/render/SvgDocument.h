#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

typedef struct _RsvgHandle RsvgHandle;

namespace rt {

class Image;

// A parsed SVG document (librsvg). Parsing and rasterizing may run on any thread; one document
// rasterizes one picture at a time.
class SvgDocument {
  public:
    // Deeper element nesting than this is refused; real drawings stay below a dozen levels.
    static constexpr int maxDepth = 128;

    // Returns nullptr and fills `error` when the text does not parse.
    static std::shared_ptr<SvgDocument> parse(const std::string& text, std::string* error = nullptr);
    ~SvgDocument();
    SvgDocument(const SvgDocument&) = delete;
    SvgDocument& operator=(const SvgDocument&) = delete;

    // Intrinsic size in pixels: width and height when the file gives them, else its viewBox,
    // else the extent of what it draws.
    double width() const { return width_; }
    double height() const { return height_; }
    // Unique for the process (cache keys outlive the document's address).
    std::uint64_t id() const { return id_; }

    // Renders the whole document stretched to `pixelWidth` x `pixelHeight`, as straight
    // (non-premultiplied) RGBA. Returns nullptr if the size is empty or cairo fails.
    std::shared_ptr<Image> rasterize(int pixelWidth, int pixelHeight) const;

  private:
    explicit SvgDocument(RsvgHandle* handle);
    RsvgHandle* handle_;
    double width_ = 0, height_ = 0;
    std::uint64_t id_;
    mutable std::mutex mutex_;
};

}  // namespace rt
