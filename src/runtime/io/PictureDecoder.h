#pragma once

#include <cstddef>
#include <string>

struct SDL_Surface;

namespace rt {

struct ImageHeader;

// Decodes PNG or JPEG bytes to straight RGBA32 at `width` x `height` pixels (0, 0: the file's own
// size), scaled as the rows are read: averaged over the area each new pixel covers when smaller,
// linear when larger. Only the result and a few rows are held, never the picture at its file size;
// a JPEG much larger than asked is decoded at a fraction of its size to begin with (libjpeg's DCT
// scaling). nullptr, with the reason in `error`, when the bytes do not decode; `header` is what
// ImageHeader read from them, and a picture larger than it says is refused (`refused` set).
SDL_Surface* decodePicture(const unsigned char* data, std::size_t size, const ImageHeader& header, int width,
                           int height, std::string& error, bool* refused = nullptr);

}  // namespace rt
