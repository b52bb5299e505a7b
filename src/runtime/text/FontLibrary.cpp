/*
 * Resolves the font name a text asks for to a file on disk and hands out opened SDL_ttf fonts. A
 * name goes through the face table to a path, remembered in files_, and that path with the bold
 * flag and outline width keys the open fonts in fonts_. Changing the faces or the folder drops
 * only the remembered paths. Fonts already open stay until the library is destroyed, so pointers
 * handed out earlier are not closed by such a change.
 */
#include "runtime/text/FontLibrary.h"

#include <SDL_ttf.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "runtime/core/AppPath.h"
#include "runtime/core/Limits.h"
#include "runtime/core/Platform.h"
#include "runtime/core/Services.h"

namespace rt {

// An unknown name gets the first face, with its file, script and legacy flag. With no faces at all
// it gets an empty one, so fileFor finds nothing. The reference points into faces_ and must not be
// kept across setFaces.
const FontFace& FontLibrary::faceFor(const std::string& name) const {
    static const FontFace none;
    for (const FontFace& face : faces_)
        if (face.name == name) return face;
    return faces_.empty() ? none : faces_.front();
}

void FontLibrary::setFaces(std::vector<FontFace> faces) {
    faces_ = std::move(faces);
    files_.clear();
}

FontLibrary& FontLibrary::shared() {
    static FontLibrary library;
    return library;
}

FontLibrary::~FontLibrary() {
    for (auto& [key, open] : fonts_) TTF_CloseFont(open.font);
}

void FontLibrary::setFontFolder(std::string folder) {
    folder_ = std::move(folder);
    files_.clear();
}

std::string FontLibrary::fontFolder() const {
    if (!folder_.empty()) return folder_;
    if (Services::current()) return Services::current()->platform().appDir() + "/Assets/Fonts";
    return "Assets/Fonts";
}

std::string FontLibrary::fileFor(const std::string& name) {
    std::string folder = fontFolder();
    // The folder is part of the key because, when none is set, it depends on whether Services
    // exist yet.
    std::string key = folder + '\n' + name;
    if (auto it = files_.find(key); it != files_.end()) return it->second;
    const FontFace& face = faceFor(name);
    std::error_code ec;
    std::string found;
    std::string shipped = folder + "/" + face.file;
    // Only a regular file of bounded size: a FIFO in its place would stall the app thread in the
    // open, and a huge one would be read whole.
    auto usable = [&ec](const std::string& path) {
        return std::filesystem::is_regular_file(path, ec) &&
               std::filesystem::file_size(path, ec) <= limits::fontFileBytes && !ec;
    };
    std::string why;
    if (!face.file.empty() && usable(shipped)) {
        // The pack's fonts are confined like every other file of it.
        std::optional<std::string> confined = shipped;
        // Only the default folder is confined; one given to setFontFolder is used as it stands.
        // The refusal below can therefore be reached only with Services present.
        if (folder_.empty() && Services::current())
            confined = confinePackPath(shipped, Services::current()->platform().appDir(),
                                       Services::current()->platform().contentDir(), &why);
        if (confined)
            found = *confined;
        else
            Services::current()->log("Font refused: " + why + ": " + shipped);
    }
    if (found.empty()) {
        for (const std::string& copy : face.systemCopies) {
            if (usable(copy)) {
                found = copy;
                break;
            }
        }
    }
    // An empty result is remembered too, so a missing font is not looked up on disk again until
    // the faces or folder change.
    files_[key] = found;
    return found;
}

TTF_Font* FontLibrary::font(const std::string& name, int pixelSize, bool bold, int outline) {
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    pixelSize = std::max(pixelSize, 1);
    std::string file = fileFor(name);
    outline = std::max(outline, 0);
    auto key = std::make_tuple(file, bold, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        Open& open = it->second;
        // Drops the glyphs cached at the other size; texts are drawn once and kept as pictures.
        if (open.pixelSize != pixelSize) {
            if (TTF_SetFontSize(open.font, pixelSize) != 0) {
                // Requested sizes are at least 1, so 0 matches none and the next call tries to set
                // the size again.
                open.pixelSize = 0;
                return nullptr;
            }
            open.pixelSize = pixelSize;
        }
        return open.font;
    }
    TTF_Font* font = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) {
        if (!reportedMissing_ && Services::current()) {
            Services::current()->log("Font not available: " + name + (file.empty() ? "" : " (" + file + ")"));
        }
        reportedMissing_ = true;
        return nullptr;
    }
    if (const std::string& script = faceFor(name).script; !script.empty())
        TTF_SetFontScriptName(font, script.c_str());
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    if (outline > 0) TTF_SetFontOutline(font, outline);
    fonts_[key] = {font, pixelSize};
    return font;
}

}  // namespace rt
