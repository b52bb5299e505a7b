#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace rt {

// A decoded RGBA picture held in memory. Built on any thread; its texture is uploaded lazily, on
// the app thread, once per SDL_Renderer that draws it, and kept until the picture or the renderer
// goes away.
class Image : public std::enable_shared_from_this<Image> {
  public:
    // Which square tiles of an uploaded picture are clear, solid or partly covered, row by row:
    // a software renderer skips the clear ones and copies the solid ones without blending.
    struct Coverage {
        enum Tile : std::uint8_t { clear, solid, partial };
        static constexpr int side = 32;
        int columns = 0, rows = 0;
        std::vector<Tile> tiles;
    };

    // Takes ownership of `surface` and converts it to RGBA32 (non-premultiplied) when needed.
    // Returns nullptr for a null surface or a failed conversion.
    static std::shared_ptr<Image> fromSurface(SDL_Surface* surface);
    // A blank, fully transparent picture.
    static std::shared_ptr<Image> blank(int width, int height);
    // `columns` x `rows` copies of `tile` side by side, at the tile's density; nullptr when that
    // would exceed the picture limits.
    static std::shared_ptr<Image> repeated(const Image& tile, int columns, int rows);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // The picture's size in stage pixels: its pixel size unless set. A picture decoded from its
    // "@2x" file has half its pixel size; one decoded at the size a screen shows it keeps the size
    // of the file it came from.
    double naturalWidth() const { return naturalW_; }
    double naturalHeight() const { return naturalH_; }
    void setNaturalSize(double width, double height);
    // Pixels per stage pixel (2 for an "@2x" file): the natural size is the pixel size over this.
    void setDensity(int density);
    // (Read back first when kept in a texture.)
    SDL_Surface* surface() const {
        readBack();
        return surface_;
    }
    std::size_t byteSize() const { return static_cast<std::size_t>(width_) * height_ * 4; }

    // The texture for `renderer`, uploaded on first use (nullptr if the upload fails, or if the
    // pixels are gone and `renderer` never had them).
    SDL_Texture* texture(SDL_Renderer* renderer) const;
    // For a picture that only `renderer` draws: uploads it, then frees the pixels in memory, a
    // second copy of the texture. False, keeping them, when the upload fails.
    bool keepOnlyTexture(SDL_Renderer* renderer);
    // The same for a picture others may draw too, where a software renderer's texture is itself
    // the pixels in memory: they are read back from it when needed again (a copy at another size,
    // another renderer). False, keeping them, where the texture cannot give them back.
    bool keepPixelsInTexture(SDL_Renderer* renderer) const;
    // The picture scaled once to `width` x `height` pixels, for a renderer that would otherwise
    // scale it at every copy (SDL's software one). Two sizes are kept per renderer, the last
    // used: a picture moving by fractions of a pixel snaps to sizes one pixel apart. nullptr
    // without pixels or when the upload fails.
    SDL_Texture* textureAt(SDL_Renderer* renderer, int width, int height) const;
    // The coverage of the texture of texture() (`width` 0) or of textureAt(width, height) as
    // uploaded; nullptr when there is none or the picture is too small to be worth it.
    const Coverage* coverage(SDL_Renderer* renderer, int width = 0, int height = 0) const;
    bool hasPixels() const { return surface_ != nullptr; }
    // Has them, or can read them back (keepPixelsInTexture).
    bool givesPixels() const { return surface_ != nullptr || pixelsInTexture_; }
    // Whether textureAt(width, height) has its copy already.
    bool hasTextureAt(SDL_Renderer* renderer, int width, int height) const;
    // Whether `renderer` has any texture of it, at any size.
    bool uploadedFor(SDL_Renderer* renderer) const;
    // Whether every pixel has full alpha (found once, from the pixels): such a picture is copied
    // without blending, several times cheaper in software.
    bool opaque() const {
        learnOpacity();
        return opaque_ == 1;
    }
    // Drops the uploaded copies after the pixels changed.
    void pixelsChanged();
    // Names what the picture shows: never the same for two pictures, new when its pixels change.
    std::uint64_t serial() const { return serial_; }
    // A fresh name from the same series, for other pictures a renderer makes (composed layers).
    static std::uint64_t freshSerial();

    // The renderer is about to be destroyed: every picture releases its texture for it.
    static void releaseTextures(SDL_Renderer* renderer);
    // What all pictures hold now, in bytes: pixels in memory, and uploaded copies (which a
    // software renderer keeps in memory too).
    static std::size_t pixelBytesHeld();
    static std::size_t textureBytesHeld();

  private:
    explicit Image(SDL_Surface* surface);
    void dropTextures() const;
    void learnOpacity() const;
    void freePixels() const;
    // Read back from a software texture when gone (keepPixelsInTexture).
    mutable SDL_Surface* surface_ = nullptr;
    mutable bool pixelsInTexture_ = false;  // gone from surface_, kept in a texture in memory
    int width_ = 0, height_ = 0;
    double naturalW_ = 0, naturalH_ = 0;
    std::uint64_t serial_;
    mutable int opaque_ = -1;
    mutable unsigned long long uses_ = 0;  // unknown until the first upload
    struct Upload {
        SDL_Renderer* renderer;
        SDL_Texture* texture;
        int width = 0, height = 0;  // of a scaled copy; 0 for the picture as it is
        unsigned long long used = 0;
        std::shared_ptr<const Coverage> coverage;
        bool inMemory = false;  // a software renderer's: its pixels can be read back
    };
    // The pixels again from a texture in memory of the picture as it is, if they are gone.
    bool readBack() const;
    // Uploads the picture as it is (`width` 0) or scaled to `width` x `height`.
    SDL_Texture* upload(SDL_Renderer* renderer, int width, int height) const;
    void destroy(const Upload& upload) const;
    mutable std::vector<Upload> uploads_;
};

}  // namespace rt
