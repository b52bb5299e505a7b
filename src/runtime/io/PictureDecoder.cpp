#include "runtime/io/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/render/ImageHeader.h"

namespace rt {

namespace {

// The input pixels that make one output pixel along an axis, and their weights (summing to 1).
struct Span {
    int first = 0;
    std::vector<float> weights;
    int last() const { return first + int(weights.size()) - 1; }
};

// `extent`: how many input pixels the `in` given stand for (a JPEG decoded at a fraction of its
// size pads its last pixel: 69 rows at a quarter are 17.25, given as 18).
std::vector<Span> spans(int in, double extent, int out) {
    std::vector<Span> all(static_cast<std::size_t>(out));
    const double scale = out / extent;
    for (int o = 0; o < out; ++o) {
        Span& s = all[std::size_t(o)];
        if (scale < 1) {
            // The share of each input pixel in the stretch the output pixel covers.
            const double from = o / scale, to = std::min<double>(extent, (o + 1) / scale);
            s.first = std::min(in - 1, int(std::floor(from)));
            const int last = std::max(s.first, std::min(in - 1, int(std::ceil(to)) - 1));
            for (int i = s.first; i <= last; ++i)
                s.weights.push_back(
                    float(std::max(0.0, std::min<double>(i + 1, to) - std::max<double>(i, from))));
        } else {
            // Linear between the two nearest input pixels, centre to centre.
            const double at = std::clamp((o + 0.5) / scale - 0.5, 0.0, double(in - 1));
            s.first = std::min(in - 1, int(at));
            const double f = at - s.first;
            s.weights = f > 1e-6 ? std::vector<float>{float(1 - f), float(f)} : std::vector<float>{1.f};
        }
        float sum = 0;
        for (float w : s.weights) sum += w;
        for (float& w : s.weights) w = sum > 0 ? w / sum : 0;
    }
    return all;
}

// Scales RGBA rows, given one at a time from the top, into `out` (RGBA32), holding only the rows
// that the output row being made still needs, each already scaled across. Colours are weighted by
// their alpha, so that clear pixels lend an edge none of their (arbitrary) colour.
class RowScaler {
  public:
    RowScaler(int inW, int inH, double extentW, double extentH, SDL_Surface* out)
        : out_(out), xs_(spans(inW, extentW, out->w)), ys_(spans(inH, extentH, out->h)) {
        for (const Span& s : ys_) ringRows_ = std::max(ringRows_, int(s.weights.size()));
        ring_.resize(std::size_t(ringRows_) * out->w * 4);
    }

    void push(const std::uint8_t* row) {
        float* across = &ring_[std::size_t(in_ % ringRows_) * out_->w * 4];
        for (int ox = 0; ox < out_->w; ++ox) {
            const Span& s = xs_[std::size_t(ox)];
            const std::uint8_t* p = row + std::size_t(s.first) * 4;
            float r = 0, g = 0, b = 0, a = 0;
            for (float w : s.weights) {
                const float wa = w * p[3];
                r += wa * p[0];
                g += wa * p[1];
                b += wa * p[2];
                a += wa;
                p += 4;
            }
            float* to = across + ox * 4;
            to[0] = r, to[1] = g, to[2] = b, to[3] = a;
        }
        while (out_->h > next_ && ys_[std::size_t(next_)].last() <= in_) emit(next_++);
        ++in_;
    }

  private:
    void emit(int oy) {
        const Span& s = ys_[std::size_t(oy)];
        auto* to = static_cast<std::uint8_t*>(out_->pixels) + std::size_t(oy) * out_->pitch;
        for (int ox = 0; ox < out_->w; ++ox) {
            float r = 0, g = 0, b = 0, a = 0;
            for (std::size_t k = 0; k < s.weights.size(); ++k) {
                const float* from = &ring_[(std::size_t((s.first + int(k)) % ringRows_) * out_->w + ox) * 4];
                const float w = s.weights[k];
                r += w * from[0], g += w * from[1], b += w * from[2], a += w * from[3];
            }
            std::uint8_t* px = to + ox * 4;
            if (a < 0.5f) {
                px[0] = px[1] = px[2] = px[3] = 0;
                continue;
            }
            auto channel = [a](float v) { return std::uint8_t(std::clamp(std::lround(v / a), 0L, 255L)); };
            px[0] = channel(r), px[1] = channel(g), px[2] = channel(b);
            px[3] = std::uint8_t(std::clamp(std::lround(a), 0L, 255L));
        }
    }

    SDL_Surface* out_;
    std::vector<Span> xs_, ys_;
    int ringRows_ = 1;
    std::vector<float> ring_;
    int in_ = 0, next_ = 0;
};

SDL_Surface* rgbaSurface(int width, int height) {
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
}

// What a decoder holds while libjpeg or libpng may jump out of it: nothing here is a local of the
// function that set the jump, so nothing is lost or left undefined by it.
struct Job {
    int width = 0, height = 0;  // asked for
    SDL_Surface* out = nullptr;
    std::unique_ptr<RowScaler> scaler;
    std::vector<std::uint8_t> rows;
    std::vector<std::uint8_t> whole;  // an interlaced PNG's pixels
    std::vector<std::uint8_t*> rowStarts;
    std::string message;
    bool tooLarge = false;

    // The row `y` of the decoder's own size goes here: straight into the result when no scaling
    // is needed, else into a row of its own for the scaler.
    std::uint8_t* rowFor(int y) {
        if (!scaler) return static_cast<std::uint8_t*>(out->pixels) + std::size_t(y) * out->pitch;
        return rows.data();
    }
    // Sets up the result for a decoder that gives `w` x `h` pixels, standing for `extentW` x
    // `extentH` of the picture's (0: as many).
    bool start(int w, int h, double extentW = 0, double extentH = 0) {
        if (width <= 0 || height <= 0) width = w, height = h;
        out = rgbaSurface(width, height);
        if (!out) {
            message = "Out of memory for the picture";
            return false;
        }
        if (w != width || h != height) {
            scaler =
                std::make_unique<RowScaler>(w, h, extentW > 0 ? extentW : w, extentH > 0 ? extentH : h, out);
            rows.resize(std::size_t(w) * 4);
        }
        return true;
    }
    void rowDone() {
        if (scaler) scaler->push(rows.data());
    }
};

// JPEG through libjpeg(-turbo): straight to RGBA, at the smallest DCT scale that still gives at
// least the pixels asked for.
struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegFailed(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    static_cast<Job*>(info->client_data)->message = message;
    std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

void jpegQuiet(j_common_ptr) {}

bool decodeJpeg(jpeg_decompress_struct& info, Job& job, const unsigned char* data, std::size_t size,
                const ImageHeader& header) {
    if (setjmp(reinterpret_cast<JpegFailure*>(info.err)->jump)) return false;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.image_width > header.width || info.image_height > header.height) {
        job.tooLarge = true;
        return false;
    }
    info.out_color_space = JCS_EXT_RGBA;
    const long long wantW = job.width > 0 ? job.width : info.image_width;
    const long long wantH = job.height > 0 ? job.height : info.image_height;
    for (unsigned eighths = 1; eighths <= 8; ++eighths) {
        info.scale_num = eighths;
        info.scale_denom = 8;
        jpeg_calc_output_dimensions(&info);
        if (info.output_width >= wantW && info.output_height >= wantH) break;
    }
    jpeg_start_decompress(&info);
    const double fraction = double(info.scale_num) / info.scale_denom;
    if (!job.start(int(info.output_width), int(info.output_height), info.image_width * fraction,
                   info.image_height * fraction))
        return false;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = job.rowFor(int(info.output_scanline));
        if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
        job.rowDone();
    }
    jpeg_finish_decompress(&info);
    return true;
}

bool jpeg(Job& job, const unsigned char* data, std::size_t size, const ImageHeader& header) {
    jpeg_decompress_struct info{};
    JpegFailure failure{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jpegFailed;
    failure.manager.output_message = jpegQuiet;  // a warning (damaged data) still gives a picture
    jpeg_create_decompress(&info);
    info.client_data = &job;
    const bool ok = decodeJpeg(info, job, data, size, header);
    jpeg_destroy_decompress(&info);
    return ok;
}

// PNG through libpng, row by row (an interlaced one is held whole once: every pass touches
// every row).
struct PngSource {
    Job* job;
    const unsigned char* data;
    std::size_t size, at = 0;
};

void pngFailed(png_structp png, png_const_charp message) {
    static_cast<PngSource*>(png_get_error_ptr(png))->job->message = message;
    png_longjmp(png, 1);
}

void pngQuiet(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep to, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->at) png_error(png, "PNG data ends early");
    std::memcpy(to, source->data + source->at, count);
    source->at += count;
}

bool decodePng(png_structp png, png_infop info, PngSource& source, const ImageHeader& header) {
    Job& job = *source.job;
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &source, pngRead);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, type = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &type, nullptr, nullptr, nullptr);
    if (w > header.width || h > header.height) {
        job.tooLarge = true;
        return false;
    }
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (transparency) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(type & PNG_COLOR_MASK_ALPHA) && !transparency) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(w) * 4) png_error(png, "PNG of an unexpected layout");
    if (!job.start(int(w), int(h))) return false;
    if (passes > 1) {
        job.whole.resize(std::size_t(w) * h * 4);
        job.rowStarts.resize(h);
        for (png_uint_32 y = 0; y < h; ++y) job.rowStarts[y] = job.whole.data() + std::size_t(y) * w * 4;
        png_read_image(png, job.rowStarts.data());
        for (png_uint_32 y = 0; y < h; ++y) {
            std::memcpy(job.rowFor(int(y)), job.rowStarts[y], std::size_t(w) * 4);
            job.rowDone();
        }
        return true;
    }
    for (png_uint_32 y = 0; y < h; ++y) {
        png_read_row(png, job.rowFor(int(y)), nullptr);
        job.rowDone();
    }
    return true;
}

bool png(Job& job, const unsigned char* data, std::size_t size, const ImageHeader& header) {
    PngSource source{&job, data, size};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, pngFailed, pngQuiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        job.message = "Out of memory for the picture";
        return false;
    }
    const bool ok = decodePng(png, info, source, header);
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

// Whatever the two decoders above do not take (a CMYK JPEG, say), decoded whole by SDL_image.
SDL_Surface* throughSdlImage(Job& job, const unsigned char* data, std::size_t size,
                             const ImageHeader& header) {
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* decoded = rw ? IMG_LoadTyped_RW(rw, 1, header.typeName()) : nullptr;
    SDL_Surface* rgba = decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(decoded);
    if (!rgba) return nullptr;
    if (rgba->w > header.width || rgba->h > header.height) {
        SDL_FreeSurface(rgba);
        job.tooLarge = true;
        return nullptr;
    }
    if (!job.start(rgba->w, rgba->h)) {
        SDL_FreeSurface(rgba);
        return nullptr;
    }
    if (!job.scaler) {
        SDL_FreeSurface(job.out);
        return rgba;
    }
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(job.rowFor(y), static_cast<std::uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch,
                    std::size_t(rgba->w) * 4);
        job.rowDone();
    }
    SDL_FreeSurface(rgba);
    return job.out;
}

}  // namespace

SDL_Surface* decodePicture(const unsigned char* data, std::size_t size, const ImageHeader& header, int width,
                           int height, std::string& error, bool* refused) {
    Job job;
    job.width = width;
    job.height = height;
    const bool ok = header.format == ImageHeader::Format::png ? png(job, data, size, header)
                                                              : jpeg(job, data, size, header);
    if (ok) return job.out;
    // libpng takes every PNG SDL_image takes; only a JPEG libjpeg cannot give as RGBA (CMYK) is
    // tried again there.
    if (!job.tooLarge && header.format == ImageHeader::Format::jpeg) {
        std::string own = job.message;
        SDL_FreeSurface(job.out);
        Job again;
        again.width = width;
        again.height = height;
        if (SDL_Surface* out = throughSdlImage(again, data, size, header)) return out;
        job.tooLarge = again.tooLarge;
        job.message = own.empty() ? "Cannot decode" : own;
    } else {
        SDL_FreeSurface(job.out);
    }
    if (refused) *refused = job.tooLarge;
    error = job.tooLarge ? "Picture larger than its header says"
                         : std::string(header.typeName()) + ": " + job.message;
    return nullptr;
}

}  // namespace rt
