/*
 * Finds content packs by looking for folders whose content file parses and names a language.
 * installed() and folderFor() both rest on describe(), which reads one folder: the first runs it
 * over the home pack, the folders under packs/ and the open pack, the second on the folder a key
 * stands for. keyOf() goes the other way, from folder to key, by path alone. Nothing is cached, so
 * a new call reads the disk again.
 */
#include "app/service/Packs.h"

#include <algorithm>
#include <filesystem>
#include <pugixml.hpp>

#include "app/model/Model.h"
#include "app/model/PackNames.h"
#include "runtime/app/Application.h"
#include "runtime/app/Runtime.h"
#include "runtime/core/Limits.h"
#include "runtime/io/RegularFile.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* packsFolder = "packs";

std::string home() {
    return rt::Runtime::get().application().homeAppDir();
}

// Gives two spellings of one folder the same text, so that paths can be compared as strings. A
// path the disk cannot resolve is only tidied by its text.
std::string canonical(const std::string& dir) {
    std::error_code ec;
    fs::path path = fs::weakly_canonical(dir, ec);
    return ec ? fs::path(dir).lexically_normal().string() : path.string();
}

// The pack in `dir`, when its content file can be read and names a language.
bool describe(const std::string& dir, Pack& pack) {
    const auto read =
        rt::RegularFile::read((fs::path(dir) / PackNames::contentFile).string(), rt::limits::textFileBytes);
    if (!read.ok) return false;
    pugi::xml_document doc;
    if (!doc.load_buffer(read.data.data(), read.data.size())) return false;
    pugi::xml_node app = doc.document_element();
    pack.dir = dir;
    pack.language = Model::text(app, "Language");
    // The pack's name for its language in its own script, when it gives one.
    for (pugi::xml_node text : app.child("Texts").children("Text"))
        if (std::string(text.attribute("name").value()) == "LanguageName" && *text.child_value())
            pack.name = text.child_value();
    if (pack.name.empty()) pack.name = pack.language;
    pack.title = Model::text(app, "AppTitle");
    // A pack without a language is refused, though `pack` is already filled by then: use it only
    // when the result is true.
    return !pack.language.empty();
}

}  // namespace

std::vector<Pack> Packs::installed() {
    std::vector<Pack> out;
    Pack own;
    if (describe(home(), own)) out.push_back(own);
    std::vector<fs::path> others;
    std::error_code ec;
    // A missing packs folder sets ec, so the loop ends at once and adds nothing.
    for (fs::directory_iterator it(fs::path(home()) / packsFolder, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_directory(ec)) others.push_back(it->path());
    // Directory iteration has no fixed order; sorting keeps the list the same from run to run.
    std::sort(others.begin(), others.end());
    for (const fs::path& dir : others) {
        Pack pack;
        if (!describe(dir.string(), pack)) continue;
        pack.key = (fs::path(packsFolder) / dir.filename()).string();
        out.push_back(pack);
    }
    const std::string open = canonical(rt::Runtime::get().application().appDir());
    const bool listed =
        std::any_of(out.begin(), out.end(), [&](const Pack& p) { return canonical(p.dir) == open; });
    Pack current;
    if (!listed && describe(rt::Runtime::get().application().appDir(), current)) {
        current.key = keyOf(current.dir);
        out.push_back(current);
    }
    return out;
}

std::string Packs::folderFor(const std::string& key) {
    const fs::path path = fs::path(key).is_absolute() ? fs::path(key) : fs::path(home()) / key;
    Pack pack;
    if (!describe(path.string(), pack)) {
        rt::Runtime::get().log("pack not found: " + key + " (" + path.string() + " holds no content)");
        return "";
    }
    return path.string();
}

std::string Packs::keyOf(const std::string& dir) {
    const std::string base = canonical(home()), own = canonical(dir);
    // Without this test the home pack's key would come out as "." instead of "".
    if (own == base) return "";
    const fs::path relative = fs::path(own).lexically_relative(base);
    // With home /a, the folder /a/packs/hi gives "packs/hi"; /b gives "../b", which starts with
    // "..", so its full path is the key.
    if (!relative.empty() && *relative.begin() != "..") return relative.string();
    return own;
}
