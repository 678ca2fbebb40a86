// Decoding hand-built files: every colour type through every row filter.
#include <gtest/gtest.h>

#include <random>

#include "render/png.h"
#include "render/png_builder.h"

namespace render {
namespace {

using test::Chunk;
using test::pngFromScanlines;

// Decodes PNG files built here by hand and compares the pixels with the samples they were made
// from. Random samples go through a plain reference filter, then into stored zlib blocks and
// chunks, so the project's encoder takes no part. One parameterised test crosses the four direct
// colour types with the row filters. Separate tests cover the palette, the colour key and image
// data cut at awkward places.
constexpr std::uint32_t kW = 5;
constexpr std::uint32_t kH = 4;

// The encoder's side of each filter, written out plainly.
std::vector<std::uint8_t> filterRows(const std::vector<std::uint8_t>& raw, std::size_t rowBytes,
                                     std::size_t bpp, int filterOrMixed) {
  std::vector<std::uint8_t> out;
  const std::size_t rows = raw.size() / rowBytes;
  for (std::size_t y = 0; y < rows; ++y) {
    // A negative argument picks the filter by row: the four rows of a kH image get 0, 1, 2 and 3,
    // so Paeth (4) is reached by asking for it directly.
    const int f = filterOrMixed >= 0 ? filterOrMixed : static_cast<int>(y % 5);
    out.push_back(static_cast<std::uint8_t>(f));
    for (std::size_t i = 0; i < rowBytes; ++i) {
      // Reads the unfiltered samples, since the decoder predicts from bytes it has already
      // restored.
      const auto at = [&](std::size_t yy, std::size_t ii) {
        return static_cast<int>(raw[yy * rowBytes + ii]);
      };
      const int x = at(y, i);
      // bpp bytes back is the same channel of the pixel to the left; neighbours outside the image
      // count as 0.
      const int a = i >= bpp ? at(y, i - bpp) : 0;
      const int b = y > 0 ? at(y - 1, i) : 0;
      const int c = (i >= bpp && y > 0) ? at(y - 1, i - bpp) : 0;
      int pred = 0;
      if (f == 1) pred = a;
      if (f == 2) pred = b;
      // The sum is an int and does not wrap: 200 and 100 give 150, where byte arithmetic would
      // give 22.
      if (f == 3) pred = (a + b) / 2;
      if (f == 4) {
        // Paeth takes the neighbour nearest to a + b - c, with ties going to a, then b, then c.
        // With a = 40, b = 10, c = 20, p is 30 and the distances are 10, 20 and 10, so a wins over
        // c.
        const int p = a + b - c;
        const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
      }
      // The difference wraps modulo 256: 5 - 10 is stored as 251, and adding 10 back gives 5
      // again.
      out.push_back(static_cast<std::uint8_t>(x - pred));
    }
  }
  return out;
}

struct ColourCase {
  const char* name;
  std::uint8_t colourType;
  std::size_t channels;
  std::vector<Chunk> extra;  // PLTE, tRNS
  // From the stored samples of one pixel to the RGBA the decoder must give.
  std::array<std::uint8_t, 4> (*expect)(const std::uint8_t* samples);
};

// The order matters: the parameterised test picks cases by index, and the split-data test takes
// entry 3 for RGBA.
const std::vector<ColourCase>& colourCases() {
  static const std::vector<ColourCase> cases = {
      {"grey",
       0,
       1,
       {},
       [](const std::uint8_t* s) {
         return std::array<std::uint8_t, 4>{s[0], s[0], s[0], 255};
       }},
      {"grey+alpha",
       4,
       2,
       {},
       [](const std::uint8_t* s) {
         return std::array<std::uint8_t, 4>{s[0], s[0], s[0], s[1]};
       }},
      {"rgb",
       2,
       3,
       {},
       [](const std::uint8_t* s) {
         return std::array<std::uint8_t, 4>{s[0], s[1], s[2], 255};
       }},
      {"rgba",
       6,
       4,
       {},
       [](const std::uint8_t* s) {
         return std::array<std::uint8_t, 4>{s[0], s[1], s[2], s[3]};
       }},
  };
  return cases;
}

std::vector<std::uint8_t> randomSamples(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> v(n);
  for (auto& b : v) b = static_cast<std::uint8_t>(rng());
  return v;
}

// Steps through the samples by the case's channel count and through the image by 4. An ASSERT here
// leaves just this helper, at the first wrong channel.
void expectPixels(const Image& img, const std::vector<std::uint8_t>& samples, const ColourCase& c) {
  ASSERT_EQ(img.width, static_cast<int>(kW));
  ASSERT_EQ(img.height, static_cast<int>(kH));
  for (std::size_t p = 0; p < kW * kH; ++p) {
    const auto want = c.expect(&samples[p * c.channels]);
    for (std::size_t k = 0; k < 4; ++k)
      ASSERT_EQ(img.rgba[p * 4 + k], want[k]) << "pixel " << p << " channel " << k;
  }
}

// Filter -1 gives each row a different filter.
class ColourAndFilter : public testing::TestWithParam<std::tuple<std::size_t, int>> {};

TEST_P(ColourAndFilter, DecodesExactly) {
  const auto& [caseIndex, filter] = GetParam();
  const ColourCase& c = colourCases()[caseIndex];
  // The seed depends on the colour type alone, so all filters of one type must restore the same
  // samples.
  const auto samples = randomSamples(kW * kH * c.channels, 7 + static_cast<unsigned>(caseIndex));
  const auto file = pngFromScanlines(
      kW, kH, c.colourType, filterRows(samples, kW * c.channels, c.channels, filter), c.extra);
  Image img;
  std::string error;
  ASSERT_TRUE(decodePng(file, &img, &error)) << c.name << ": " << error;
  expectPixels(img, samples, c);
}

// Four colour types times six filter choices make 24 tests.
INSTANTIATE_TEST_SUITE_P(AllTypes, ColourAndFilter,
                         testing::Combine(testing::Values(0u, 1u, 2u, 3u),
                                          testing::Values(0, 1, 2, 3, 4, -1)));

TEST(PngDecode, PaletteWithTransparency) {
  // Three entries; tRNS covers the first two, so the third stays opaque.
  const std::vector<Chunk> extra = {{"PLTE", {10, 20, 30, 40, 50, 60, 70, 80, 90}},
                                    {"tRNS", {0, 128}}};
  // One byte per index; row 0 goes out unfiltered and row 1 with filter 1, so indices must be
  // unfiltered before the palette lookup.
  const std::vector<std::uint8_t> indices = {0, 1, 2, 2, 1, 0};
  const auto file = pngFromScanlines(3, 2, 3, filterRows(indices, 3, 1, -1), extra);
  Image img;
  std::string error;
  ASSERT_TRUE(decodePng(file, &img, &error)) << error;
  const std::vector<std::uint8_t> want = {10, 20, 30, 0,   40, 50, 60, 128, 70, 80, 90, 255,
                                          70, 80, 90, 255, 40, 50, 60, 128, 10, 20, 30, 0};
  EXPECT_EQ(img.rgba, want);
}

TEST(PngDecode, ColourKeyMakesOneColourTransparent) {
  // The key is stored as 16-bit big-endian values even for 8-bit samples, so these six bytes mean
  // 4, 5, 6 and match the second pixel.
  const auto rgb = pngFromScanlines(2, 1, 2, {0, 1, 2, 3, 4, 5, 6}, {{"tRNS", {0, 4, 0, 5, 0, 6}}});
  const auto grey = pngFromScanlines(2, 1, 0, {0, 9, 200}, {{"tRNS", {0, 200}}});
  Image img;
  std::string error;
  ASSERT_TRUE(decodePng(rgb, &img, &error)) << error;
  EXPECT_EQ(img.rgba, (std::vector<std::uint8_t>{1, 2, 3, 255, 4, 5, 6, 0}));
  ASSERT_TRUE(decodePng(grey, &img, &error)) << error;
  EXPECT_EQ(img.rgba, (std::vector<std::uint8_t>{9, 9, 9, 255, 200, 200, 200, 0}));
}

TEST(PngDecode, DataSplitOverChunksAndBlocksWithAncillaryChunks) {
  const auto samples = randomSamples(kW * kH * 4, 3);
  // The 84 filtered bytes fill 12 blocks of 7, which makes a 150-byte stream with its headers and
  // checksum.
  const auto z = test::storedZlib(filterRows(samples, kW * 4, 4, -1), 7);
  std::vector<Chunk> chunks = {{"IHDR", test::ihdr(kW, kH, 8, 6)}, {"tEXt", {'h', 'i'}}};
  // Pieces of 11 bytes give 14 IDAT chunks whose edges do not follow the block edges, so the
  // decoder has to treat them as one stream.
  for (std::size_t pos = 0; pos < z.size(); pos += 11) {
    chunks.push_back(
        {"IDAT", std::vector<std::uint8_t>(
                     z.begin() + static_cast<std::ptrdiff_t>(pos),
                     z.begin() + static_cast<std::ptrdiff_t>(std::min(z.size(), pos + 11)))});
  }
  // The lower-case first letter marks an unknown chunk as ancillary, which the decoder must skip.
  chunks.push_back({"zZzZ", {1, 2, 3}});
  chunks.push_back({"IEND", {}});
  Image img;
  std::string error;
  ASSERT_TRUE(decodePng(test::pngFile(chunks), &img, &error)) << error;
  expectPixels(img, samples, colourCases()[3]);
}

}  // namespace
}  // namespace render
