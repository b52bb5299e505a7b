#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/text/FontFace.h"

typedef struct _TTF_Font TTF_Font;

namespace rt {

// The app's fonts by the names its texts use, as the app describes them, opened from Assets/Fonts/.
// One font object per file and style serves every size: each keeps its own FreeType face and
// HarfBuzz tables (a few hundred KB), and the sizes a run asks for number in the dozens. A face
// with a script gets it set, since HarfBuzz does not guess it. App thread only.
class FontLibrary {
  public:
    static FontLibrary& shared();
    ~FontLibrary();

    // nullptr when no font file can be opened (logged once). `outline` > 0 gives the font that draws
    // a ring of that many pixels around each glyph. The font is at `pixelSize` until the next call
    // for the same file and style: use it before asking again.
    TTF_Font* font(const std::string& name, int pixelSize, bool bold = false, int outline = 0);
    // The file a font name maps to, or empty.
    std::string fileFor(const std::string& name);
    // Texts in this font are legacy-encoded and converted before shaping.
    bool isLegacyEncoded(const std::string& name) const { return faceFor(name).legacyEncoded; }
    void setFaces(std::vector<FontFace> faces);

    // Where to look first (default: the app folder's Assets/Fonts).
    void setFontFolder(std::string folder);

  private:
    FontLibrary() = default;
    std::string fontFolder() const;
    const FontFace& faceFor(const std::string& name) const;
    std::vector<FontFace> faces_;
    std::string folder_;
    std::map<std::string, std::string> files_;
    struct Open {
        TTF_Font* font;
        int pixelSize;
    };
    std::map<std::tuple<std::string, bool, int>, Open> fonts_;
    bool reportedMissing_ = false;
};

}  // namespace rt
