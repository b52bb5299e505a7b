/*
 * Decides whether a picture or sound can be used, and puts any refusal into one phrase, with an
 * empty string for a file that passes. Each check first asks for a regular file with something in
 * it, then hands it to a decoder. Verdicts of all kinds share one map, whose keys carry a prefix
 * for the kind, so the same path can be judged apart as sound, drawing and bitmap. A file that
 * changes after its first check keeps its first verdict for the life of the object.
 */
#include "MediaCheck.h"

#include <SDL_image.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <filesystem>

#include "app/view/icons/ObjectBox.h"
#include "runtime/audio/Mp3File.h"
#include "runtime/core/Limits.h"
#include "runtime/io/ImageLoader.h"
#include "runtime/io/RegularFile.h"
#include "runtime/render/SvgDocument.h"

namespace fs = std::filesystem;

namespace {

// The error_code forms keep an unreadable path from throwing. A failed file_size gives the largest
// value, not 0, so such a file goes on to the decoder.
std::string missing(const std::string& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return "file not found";
    if (fs::file_size(file, ec) == 0) return "file is empty";
    return "";
}

}  // namespace

// The app's own check: what it refuses to play (missing, empty, not MP3, truncated, oversized), the
// checker reports.
std::string MediaCheck::sound(const std::string& file) {
    auto key = "snd:" + file;
    // Good files are stored too, as empty strings, so the test is whether the key is there, not
    // whether its text is empty.
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    std::string problem = missing(file);
    if (problem.empty()) problem = rt::Mp3File::probe(file).error;
    return cache_[key] = problem;
}

std::string MediaCheck::drawing(const std::string& file) {
    auto key = "svg:" + file;
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    std::string problem = missing(file);
    if (problem.empty()) {
        GError* error = nullptr;
        RsvgHandle* h = rsvg_handle_new_from_file(file.c_str(), &error);
        if (!h) {
            problem = std::string("SVG does not parse: ") + (error ? error->message : "unknown error");
        } else {
            gboolean hasW, hasH, hasBox;
            RsvgLength w, hgt;
            RsvgRectangle box;
            rsvg_handle_get_intrinsic_dimensions(h, &hasW, &w, &hasH, &hgt, &hasBox, &box);
            // Width and height together are enough, and so is a viewBox alone; a width with
            // neither height nor viewBox is reported.
            if (!(hasW && hasH) && !hasBox) problem = "SVG has neither a size nor a viewBox";
            g_object_unref(h);
        }
        if (error) g_error_free(error);
    }
    // Runs only when librsvg found nothing wrong, so the first problem found is the one reported.
    if (problem.empty()) {
        // And the app's own limits (size, nesting), through the loader's own read.
        rt::RegularFile::Read text = rt::RegularFile::read(file, rt::limits::textFileBytes);
        std::string why;
        if (!text.ok) {
            problem = "SVG cannot be read: " + text.error;
        } else if (!rt::SvgDocument::parse(text.data, &why)) {
            problem = "SVG the app refuses: " + why;
        }
    }
    return cache_[key] = problem;
}

std::string MediaCheck::bitmap(const std::string& file) {
    auto key = "bmp:" + file;
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    std::string problem = missing(file);
    if (problem.empty()) {
        if (ObjectBox::isDrawing(file)) {
            problem = "must be a bitmap (PNG or JPEG), not SVG";
        } else {
            // The app's own decoder: what it refuses (too large, not PNG or JPEG), the checker reports.
            std::string why;
            if (SDL_Surface* s = rt::ImageLoader::decodeFile(file, why)) {
                SDL_FreeSurface(s);
            } else {
                problem = "bitmap does not decode: " + why;
            }
        }
    }
    return cache_[key] = problem;
}

std::string MediaCheck::picture(const std::string& file) {
    return ObjectBox::isDrawing(file) ? drawing(file) : bitmap(file);
}
