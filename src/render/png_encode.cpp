/*
 * Turns an RGBA image into a complete PNG byte stream. encodePng checks the dimensions and the
 * buffer size, filterImage then tries the filters on each row and keeps the one with the lowest
 * score, and all filtered rows go through deflateZlib into a single IDAT chunk. The checks must
 * come first, because filterRow reads rows through raw pointers with no bounds of its own. The
 * caller's vector is assigned only at the end, so a refused image leaves it untouched.
 */
#include <algorithm>
#include <array>
#include <cstdlib>

#include "render/deflate.h"
#include "render/png.h"
#include "render/png_format.h"

namespace render {
namespace {

constexpr std::size_t kBpp = 4;

// One loop per filter: this runs over every byte of every screenshot five times.
void filterRow(png::Filter f, const std::uint8_t* cur, const std::uint8_t* up, std::size_t n,
               std::uint8_t* dst) {
  // The cast keeps the difference modulo 256, which a decoder undoes by adding modulo 256: 3 - 5
  // is stored as 254.
  const auto sub = [](int x, int pred) { return static_cast<std::uint8_t>(x - pred); };
  // The first pixel has no left neighbour, so its bytes are filtered apart, with the left value
  // taken as 0.
  const std::size_t first = std::min(kBpp, n);
  switch (f) {
    case png::None:
      std::copy(cur, cur + n, dst);
      break;
    case png::Sub:
      std::copy(cur, cur + first, dst);
      for (std::size_t i = kBpp; i < n; ++i) dst[i] = sub(cur[i], cur[i - kBpp]);
      break;
    case png::Up:
      for (std::size_t i = 0; i < n; ++i) dst[i] = sub(cur[i], up[i]);
      break;
    case png::Average:
      for (std::size_t i = 0; i < first; ++i) dst[i] = sub(cur[i], up[i] >> 1);
      // The sum is computed as int, so 255 + 255 halves to 255 instead of wrapping.
      for (std::size_t i = kBpp; i < n; ++i) dst[i] = sub(cur[i], (cur[i - kBpp] + up[i]) >> 1);
      break;
    case png::Paeth:
      // With left and upper-left both 0 the Paeth predictor always comes out as the byte above, so
      // no call is needed.
      for (std::size_t i = 0; i < first; ++i) dst[i] = sub(cur[i], up[i]);
      for (std::size_t i = kBpp; i < n; ++i) {
        dst[i] = sub(cur[i], png::paethPredictor(cur[i - kBpp], up[i], up[i - kBpp]));
      }
      break;
  }
}

// Scores a filtered row by the sum of its bytes taken as signed: small residuals compress best.
std::uint32_t score(const std::uint8_t* row, std::size_t n) {
  std::uint32_t sum = 0;  // a row is at most kMaxPngSide * 4 * 128: no overflow
  for (std::size_t i = 0; i < n; ++i) {
    // Byte 254 counts as 2 and byte 128 as 128; negating happens in int, where 128 fits.
    const auto v = static_cast<std::int8_t>(row[i]);
    sum += static_cast<std::uint32_t>(v < 0 ? -v : v);
  }
  return sum;
}

// Each row with whichever filter leaves the smallest residuals, prefixed by the filter byte.
std::vector<std::uint8_t> filterImage(const Image& image) {
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * kBpp;
  std::vector<std::uint8_t> out;
  out.reserve((rowBytes + 1) * static_cast<std::size_t>(image.height));
  // PNG treats the row above the first one as all zeros.
  const std::vector<std::uint8_t> zeroRow(rowBytes, 0);
  std::array<std::vector<std::uint8_t>, png::kFilters> trial;
  for (auto& t : trial) t.resize(rowBytes);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* cur = image.pixel(0, y);
    const std::uint8_t* up = y == 0 ? zeroRow.data() : image.pixel(0, y - 1);
    std::size_t best = 0;
    std::uint32_t bestScore = UINT32_MAX;
    for (std::size_t f = 0; f < png::kFilters; ++f) {
      filterRow(static_cast<png::Filter>(f), cur, up, rowBytes, trial[f].data());
      const std::uint32_t s = score(trial[f].data(), rowBytes);
      // Strictly less, so a tie goes to the lower filter number; an all-zero first row keeps None.
      if (s < bestScore) {
        best = f;
        bestScore = s;
      }
    }
    // The loop index doubles as the PNG filter byte, because the Filter values run from 0 without
    // gaps.
    out.push_back(static_cast<std::uint8_t>(best));
    out.insert(out.end(), trial[best].begin(), trial[best].end());
  }
  return out;
}

}  // namespace

bool encodePng(const Image& image, std::vector<std::uint8_t>* out, std::string* error) {
  if (image.width <= 0 || image.height <= 0 || image.width > kMaxPngSide ||
      image.height > kMaxPngSide) {
    if (error)
      *error = "cannot write an image of " + std::to_string(image.width) + "x" +
               std::to_string(image.height);
    return false;
  }
  // Both sides are widened before multiplying, so the product is not computed in int.
  if (image.rgba.size() !=
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    if (error) *error = "image pixel buffer does not match its size";
    return false;
  }
  std::vector<std::uint8_t> png(png::kSignature.begin(), png::kSignature.end());
  std::vector<std::uint8_t> header;
  png::appendBe32(header, static_cast<std::uint32_t>(image.width));
  png::appendBe32(header, static_cast<std::uint32_t>(image.height));
  header.insert(header.end(),
                {8, png::Rgba, 0, 0, 0});  // depth, colour, compression, filter, no interlace
  png::appendChunk(png, "IHDR", header);
  png::appendChunk(png, "IDAT", deflateZlib(filterImage(image)));
  png::appendChunk(png, "IEND", {});
  *out = std::move(png);
  return true;
}

}  // namespace render
