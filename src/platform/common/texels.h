// What the GPU drawers do to a picture's texels before upload.
#pragma once

#include <cstdint>
#include <string>

#include "engine/picture_info.h"
#include "render/image.h"

namespace common {

// c * f / 255, rounded: a colour weighted by an opacity.
std::uint8_t times(std::uint8_t c, std::uint8_t f);
// Weights every texel's colour by its alpha, for source-over with premultiplied texels.
void premultiply(render::Image& img);
// True when no texel lets anything through.
bool allOpaque(const render::Image& img);
// Reads the strip of `info`'s frames at `density` from the set under `dir`, sets *opaque when no
// texel lets anything through, then premultiplies it when asked. False, with a message, on a
// missing or bad file.
bool readTexels(const std::string& dir, int density, const eng::PictureInfo& info,
                bool premultiplied, render::Image* strip, bool* opaque, std::string* error);

}  // namespace common
