// PNG files in and out: the project's face of stb_image and stb_image_write (Debian's
// libstb-dev, header-only, so the browser build compiles the same code). Reads any PNG into
// straight-alpha RGBA8; writes RGBA.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "render/image.h"

namespace render {

// Largest image accepted, so that a hostile header cannot make us allocate gigabytes.
inline constexpr int kMaxPngSide = 16384;
inline constexpr std::int64_t kMaxPngPixels = std::int64_t{1} << 25;

// Decodes into straight-alpha RGBA8. On failure *out is left alone and *error says why.
bool decodePng(const std::vector<std::uint8_t>& bytes, Image* out, std::string* error);
bool encodePng(const Image& image, std::vector<std::uint8_t>* out, std::string* error);

// As above, with the file's path at the start of every message.
bool readPng(const std::string& path, Image* out, std::string* error);

// Pictures a platform has decoded already, by path (the page's web workers decode them off its
// main thread, with this same codec): readPng takes a picture from here when it has it, and
// decodes the file itself only when it does not. Unset, every file is decoded.
using DecodedPictures = std::function<bool(const std::string& path, Image* out)>;
void setDecodedPictures(DecodedPictures pictures);
bool writePng(const std::string& path, const Image& image, std::string* error);

}  // namespace render
