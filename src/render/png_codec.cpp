// The PNG codec is stb's; this file compiles it (PNG only, from and to memory: files are
// opened in png_file.cpp, so that every message names its file) and holds it to our limits.
// Its functions are static here, so no other copy of stb in a program can clash with them.
#include <algorithm>
#include <array>
#include <climits>
#include <memory>

#include "render/png.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS (render::kMaxPngSide)
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace render {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

bool fitsTheLimits(std::int64_t w, std::int64_t h) {
  return w > 0 && h > 0 && w <= kMaxPngSide && h <= kMaxPngSide && w * h <= kMaxPngPixels;
}

// stb_image takes each chunk's length on trust and makes room for that much image data before
// it reads any: a file of a few bytes claiming a 2 GB chunk would have it ask for 2 GB. So every
// chunk up to the end chunk must lie within the file before stb sees it.
bool chunksFit(const std::vector<std::uint8_t>& b) {
  std::size_t at = kSignature.size();
  while (true) {
    if (b.size() - at < 12) return false;  // length, type, CRC
    const std::uint32_t length = std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
                                 std::uint32_t{b[at + 2]} << 8 | std::uint32_t{b[at + 3]};
    if (length > b.size() - at - 12) return false;
    if (std::equal(b.begin() + static_cast<std::ptrdiff_t>(at + 4),
                   b.begin() + static_cast<std::ptrdiff_t>(at + 8), "IEND"))
      return true;
    at += 12 + std::size_t{length};
  }
}

std::string size(std::int64_t w, std::int64_t h) {
  return std::to_string(w) + "x" + std::to_string(h);
}

std::string limits() {
  return "at most " + std::to_string(kMaxPngSide) + " a side and " + std::to_string(kMaxPngPixels) +
         " pixels";
}

}  // namespace

bool decodePng(const std::vector<std::uint8_t>& bytes, Image* out, std::string* error) {
  if (bytes.size() < kSignature.size() ||
      !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()))
    return fail(error, "not a PNG file");
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return fail(error, "too large a file");
  if (!chunksFit(bytes))
    return fail(error, "damaged PNG (cut short, or a chunk runs past its end)");
  const int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  // The header first, so that a hostile size is refused before anything is allocated.
  if (stbi_info_from_memory(bytes.data(), length, &w, &h, &channels) == 0)
    return fail(error, std::string("damaged PNG (") + stbi_failure_reason() + ")");
  if (!fitsTheLimits(w, h)) return fail(error, "a PNG of " + size(w, h) + ", " + limits());
  const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4), stbi_image_free);
  if (!pixels) return fail(error, std::string("damaged PNG (") + stbi_failure_reason() + ")");
  out->width = w;
  out->height = h;
  out->rgba.assign(pixels.get(),
                   pixels.get() + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  return true;
}

bool encodePng(const Image& image, std::vector<std::uint8_t>* out, std::string* error) {
  if (!fitsTheLimits(image.width, image.height))
    return fail(error,
                "cannot write a PNG of " + size(image.width, image.height) + ", " + limits());
  if (image.rgba.size() !=
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
    return fail(error, "the pixels do not fill " + size(image.width, image.height));
  std::vector<std::uint8_t> bytes;
  const auto append = [](void* context, void* data, int n) {
    const auto* from = static_cast<const std::uint8_t*>(data);
    static_cast<std::vector<std::uint8_t>*>(context)->insert(
        static_cast<std::vector<std::uint8_t>*>(context)->end(), from, from + n);
  };
  if (stbi_write_png_to_func(append, &bytes, image.width, image.height, 4, image.rgba.data(),
                             image.width * 4) == 0)
    return fail(error, "cannot compress the picture");
  out->swap(bytes);
  return true;
}

}  // namespace render
