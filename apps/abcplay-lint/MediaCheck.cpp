#include "MediaCheck.h"

#include <SDL_image.h>
#include <librsvg/rsvg.h>
#include <mpg123.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool endsWithSvg(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".svg") == 0;
}

std::string missing(const std::string& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return "file not found";
    if (fs::file_size(file, ec) == 0) return "file is empty";
    return "";
}

}  // namespace

std::string MediaCheck::sound(const std::string& file) {
    auto key = "snd:" + file;
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    std::string problem = missing(file);
    if (problem.empty()) {
        int err = MPG123_OK;
        mpg123_handle* h = mpg123_new(nullptr, &err);
        if (!h) {
            problem = "cannot start the MP3 decoder";
        } else {
            mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
            long rate = 0;
            int channels = 0, encoding = 0;
            if (mpg123_open(h, file.c_str()) != MPG123_OK || mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK) {
                problem = "not an MP3 file";
            } else if (mpg123_scan(h) != MPG123_OK || mpg123_length(h) <= 0) {
                problem = "MP3 file has no audio";
            }
            mpg123_close(h);
            mpg123_delete(h);
        }
    }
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
            if (!(hasW && hasH) && !hasBox) problem = "SVG has neither a size nor a viewBox";
            g_object_unref(h);
        }
        if (error) g_error_free(error);
    }
    return cache_[key] = problem;
}

std::string MediaCheck::bitmap(const std::string& file) {
    auto key = "bmp:" + file;
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    std::string problem = missing(file);
    if (problem.empty()) {
        if (endsWithSvg(file)) {
            problem = "must be a bitmap (PNG or JPEG), not SVG";
        } else if (SDL_Surface* s = IMG_Load(file.c_str())) {
            SDL_FreeSurface(s);
        } else {
            problem = std::string("bitmap does not decode: ") + IMG_GetError();
        }
    }
    return cache_[key] = problem;
}

std::string MediaCheck::picture(const std::string& file) { return endsWithSvg(file) ? drawing(file) : bitmap(file); }
