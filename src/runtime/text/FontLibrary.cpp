#include "runtime/text/FontLibrary.h"

#include <SDL_ttf.h>

#include <filesystem>
#include <vector>

#include "runtime/app/Runtime.h"

namespace rt {

namespace {
struct Face {
    const char* file;
    std::vector<const char*> systemCopies;  // the same files from the Debian font packages
    const char* script;
};

const Face& faceFor(const std::string& name) {
    static const Face andika{
        "Andika-Regular.ttf", {"/usr/share/fonts/truetype/andika/Andika-Regular.ttf"}, nullptr};
    static const Face sourceSans{"SourceSans3-Regular.ttf",
                                 {"/usr/share/fonts/opentype/source-sans/SourceSans3-Regular.otf",
                                  "/usr/share/fonts/truetype/source-sans/SourceSans3-Regular.ttf",
                                  "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf"},
                                 nullptr};
    static const Face openSans{
        "OpenSans-Regular.ttf", {"/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf"}, nullptr};
    static const Face devanagari{"NotoSansDevanagari-Regular.ttf",
                                 {"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"},
                                 "Deva"};
    if (name == "CeesHand") return andika;
    if (name == "MyriadPro") return openSans;
    if (name == "KrutiDev") return devanagari;
    return sourceSans;
}
}  // namespace

FontLibrary& FontLibrary::shared() {
    static FontLibrary library;
    return library;
}

FontLibrary::~FontLibrary() {
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
}

void FontLibrary::setFontFolder(std::string folder) {
    folder_ = std::move(folder);
    files_.clear();
}

std::string FontLibrary::fontFolder() const {
    if (!folder_.empty()) return folder_;
    if (Runtime::exists()) return Runtime::get().platform().appDir() + "/Assets/Fonts";
    return "Assets/Fonts";
}

std::string FontLibrary::fileFor(const std::string& name) {
    std::string folder = fontFolder();
    std::string key = folder + '\n' + name;
    if (auto it = files_.find(key); it != files_.end()) return it->second;
    const Face& face = faceFor(name);
    std::error_code ec;
    std::string found;
    std::string shipped = folder + "/" + face.file;
    if (std::filesystem::exists(shipped, ec)) {
        found = shipped;
    } else {
        for (const char* copy : face.systemCopies) {
            if (std::filesystem::exists(copy, ec)) {
                found = copy;
                break;
            }
        }
    }
    files_[key] = found;
    return found;
}

TTF_Font* FontLibrary::font(const std::string& name, int pixelSize, bool bold) {
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    pixelSize = std::max(pixelSize, 1);
    std::string file = fileFor(name);
    auto key = std::make_tuple(file, pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) {
        if (!reportedMissing_ && Runtime::exists()) {
            Runtime::get().log("Font not available: " + name + (file.empty() ? "" : " (" + file + ")"));
        }
        reportedMissing_ = true;
        return nullptr;
    }
    if (const char* script = faceFor(name).script) TTF_SetFontScriptName(font, script);
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    fonts_[key] = font;
    return font;
}

}  // namespace rt
