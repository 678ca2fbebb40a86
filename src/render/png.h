// PNG files in and out, with no outside library (the browser build has none).
// Reads 8-bit grey, grey+alpha, RGB, RGBA and palette images (non-interlaced); writes RGBA.
#pragma once

#include <cstdint>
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

bool readPng(const std::string& path, Image* out, std::string* error);
bool writePng(const std::string& path, const Image& image, std::string* error);

}  // namespace render
