// Damaged and hostile files are refused with a message, never a crash.
#include <gtest/gtest.h>

#include <random>

#include "render/png.h"
#include "render/png_builder.h"

namespace render {
namespace {

using test::Chunk;

// Feeds damaged PNG files to decodePng and expects each to be turned down with a readable message,
// or, after random damage, to give either a message or a whole picture. Named cases start from a
// good encoded file with one byte patched, or from a hand-built chunk list that breaks one rule.
// The cutting test takes prefixes of the good file, and the random test overwrites bytes in it.
// Half the random rounds then repair the chunk checksums, so the damage gets past that first
// barrier.
std::vector<std::uint8_t> validFile() {
  Image img;
  img.assign(9, 7, 0, 0, 0, 255);
  for (std::size_t i = 0; i < img.rgba.size(); ++i)
    img.rgba[i] = static_cast<std::uint8_t>(i * 7 % 251);
  std::vector<std::uint8_t> file;
  std::string error;
  EXPECT_TRUE(encodePng(img, &file, &error)) << error;
  return file;
}

// Three grey pixels in one row, filter 0: the base of the hand-made cases below.
std::vector<std::uint8_t> greyRow() {
  // One filter byte and three samples are exactly what a 3x1 grey image needs, so one byte fewer
  // or more makes the short and long cases.
  return {0, 10, 20, 30};
}

// The pixel data stays right for a 3x1 grey image, so the header passed in is the one thing at
// fault.
std::vector<std::uint8_t> withIhdr(std::vector<std::uint8_t> ihdr) {
  return test::pngFile(
      {{"IHDR", std::move(ihdr)}, {"IDAT", test::storedZlib(greyRow())}, {"IEND", {}}});
}

// The header describes 3x1 pixels at 8 bits, one byte per pixel for both types used here, grey (0)
// and palette (3).
std::vector<std::uint8_t> withIdat(std::vector<std::uint8_t> idat, std::uint8_t colourType = 0) {
  return test::pngFile(
      {{"IHDR", test::ihdr(3, 1, 8, colourType)}, {"IDAT", std::move(idat)}, {"IEND", {}}});
}

struct Corruption {
  const char* name;
  std::vector<std::uint8_t> file;
  const char* message;  // a part of the error
};

// Each entry expects its own wording, so a file refused for another reason than the intended one
// fails the test.
std::vector<Corruption> corruptions() {
  std::vector<Corruption> c;
  auto sig = validFile();
  sig[1] = 'Q';
  c.push_back({"signature", sig, "signature"});
  auto crc = validFile();
  // Past the signature (8) and the chunk's length and type (8), offset 3 is the low byte of the
  // width: 9 becomes 73. The stored CRC no longer fits, and that must be what is reported.
  crc[8 + 8 + 3] ^= 0x40;  // a byte of IHDR's data
  c.push_back({"IHDR crc", crc, "CRC mismatch in chunk IHDR"});
  auto idatCrc = validFile();
  // IEND takes the last 12 bytes and IDAT's CRC the 4 before them, so this hits the zlib checksum
  // at the end of the data. The chunk CRC has to be the one that complains.
  idatCrc[idatCrc.size() - 12 - 6] ^= 1;  // inside IDAT, before IEND
  c.push_back({"IDAT crc", idatCrc, "CRC mismatch in chunk IDAT"});
  // This header and the next two are legal PNG, but the decoder does not support them and must say
  // which feature stopped it.
  c.push_back({"16-bit", withIhdr(test::ihdr(3, 1, 16, 0)), "16-bit"});
  c.push_back({"depth 4", withIhdr(test::ihdr(3, 1, 4, 0)), "bit depth 4"});
  c.push_back({"interlaced", withIhdr(test::ihdr(3, 1, 8, 0, 1)), "interlaced"});
  c.push_back({"colour type 5", withIhdr(test::ihdr(3, 1, 8, 5)), "colour type 5"});
  c.push_back({"zero width", withIhdr(test::ihdr(0, 1, 8, 0)), "zero width"});
  // At 4 bytes per pixel this would need 40 GB, so the size has to be refused from the header,
  // ahead of any complaint about the four bytes of data.
  c.push_back({"huge", withIhdr(test::ihdr(100000, 100000, 8, 0)), "too large"});
  c.push_back({"short IHDR", test::pngFile({{"IHDR", {0, 0, 0, 1}}, {"IEND", {}}}),
               "IHDR chunk has the wrong length"});
  c.push_back({"IHDR not first", test::pngFile({{"tEXt", {}}, {"IHDR", test::ihdr(3, 1, 8, 0)}}),
               "first chunk"});
  c.push_back(
      {"no IDAT", test::pngFile({{"IHDR", test::ihdr(3, 1, 8, 0)}, {"IEND", {}}}), "no IDAT"});
  c.push_back(
      {"no IEND",
       test::pngFile({{"IHDR", test::ihdr(3, 1, 8, 0)}, {"IDAT", test::storedZlib(greyRow())}}),
       "truncated"});
  // An upper-case first letter marks a chunk as critical, so an unknown one may not be skipped.
  c.push_back({"critical chunk", test::pngFile({{"IHDR", test::ihdr(3, 1, 8, 0)}, {"QQQQ", {}}}),
               "critical chunk QQQQ"});
  c.push_back({"bad chunk name", test::pngFile({{"IHDR", test::ihdr(3, 1, 8, 0)}, {"a1b2", {}}}),
               "chunk type"});
  c.push_back(
      {"filter 5", withIdat(test::storedZlib({5, 10, 20, 30})), "bad filter type 5 in row 0"});
  c.push_back({"short data", withIdat(test::storedZlib({0, 10, 20})), "shorter"});
  c.push_back(
      {"long data", withIdat(test::storedZlib({0, 10, 20, 30, 40})), "larger than expected"});
  // The low four bits of 0x12 are 2, where zlib needs 8 for deflate.
  c.push_back({"not zlib", withIdat({0x12, 0x34, 0x56}), "image data"});
  auto adler = test::storedZlib(greyRow());
  // The pixels still inflate correctly; the checksum after them is all that differs.
  adler.back() ^= 1;
  c.push_back({"adler", withIdat(adler), "Adler-32"});
  c.push_back({"palette without PLTE", withIdat(test::storedZlib(greyRow()), 3), "PLTE"});
  // Six PLTE bytes make two colours, so index 2 is the first one past the end.
  c.push_back({"palette index",
               test::pngFile({{"IHDR", test::ihdr(3, 1, 8, 3)},
                              {"PLTE", {1, 2, 3, 4, 5, 6}},
                              {"IDAT", test::storedZlib({0, 0, 1, 2})},
                              {"IEND", {}}}),
               "palette index 2 out of range"});
  c.push_back({"PLTE length",
               test::pngFile({{"IHDR", test::ihdr(3, 1, 8, 3)}, {"PLTE", {1, 2, 3, 4}}}),
               "PLTE chunk has a bad length"});
  c.push_back(
      {"tRNS too long",
       test::pngFile({{"IHDR", test::ihdr(3, 1, 8, 3)}, {"PLTE", {1, 2, 3}}, {"tRNS", {1, 2}}}),
       "longer than the palette"});
  c.push_back({"tRNS with alpha",
               test::pngFile({{"IHDR", test::ihdr(3, 1, 8, 6)}, {"tRNS", {1, 2}}}),
               "alpha channel"});
  return c;
}

TEST(PngCorrupt, EachDamageIsNamed) {
  for (const Corruption& c : corruptions()) {
    Image img;
    // A marker value: it must survive the failed call.
    img.width = 123;
    std::string error;
    EXPECT_FALSE(decodePng(c.file, &img, &error)) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(img.width, 123) << c.name << ": output touched on failure";
  }
}

// Runs from the empty file to one byte short, including cuts that fall exactly between two chunks.
TEST(PngCorrupt, EveryTruncationIsRefused) {
  const auto file = validFile();
  for (std::size_t n = 0; n < file.size(); ++n) {
    const std::vector<std::uint8_t> cut(file.begin(),
                                        file.begin() + static_cast<std::ptrdiff_t>(n));
    Image img;
    std::string error;
    EXPECT_FALSE(decodePng(cut, &img, &error)) << "cut at " << n;
    EXPECT_FALSE(error.empty()) << "cut at " << n;
  }
}

// Rewrites every chunk's CRC so that damage inside a chunk reaches the inflater and the filters.
void fixCrcs(std::vector<std::uint8_t>& f) {
  std::size_t pos = 8;
  // A chunk has 12 bytes besides its data: length, type and CRC. The subtraction cannot wrap,
  // because pos moves on only past chunks that fit.
  while (f.size() - pos >= 12) {
    const std::uint32_t len = png::readBe32(&f[pos]);
    // A damaged length can point past the end; the walk stops there and the rest keeps its old
    // CRCs.
    if (f.size() - pos - 12 < len) return;
    // The CRC covers the type and the data but not the length, hence the start at pos + 4.
    const std::uint32_t crc = crc32(std::span<const std::uint8_t>(&f[pos + 4], len + 4));
    for (int k = 0; k < 4; ++k)
      f[pos + 8 + len + static_cast<std::size_t>(k)] =
          static_cast<std::uint8_t>(crc >> (24 - 8 * k));
    pos += 12 + len;
  }
}

TEST(PngCorrupt, RandomDamageNeverCrashes) {
  const auto good = validFile();
  // The fixed seed makes a failing round repeatable.
  std::mt19937 rng(2024);
  int refused = 0;
  for (int round = 0; round < 4000; ++round) {
    auto f = good;
    const int hits = 1 + static_cast<int>(rng() % 4);
    // The new byte may equal the old one, so a round can leave the file intact and decoding may
    // rightly succeed.
    for (int h = 0; h < hits; ++h) f[rng() % f.size()] = static_cast<std::uint8_t>(rng());
    if (round % 2 == 0) fixCrcs(f);
    Image img;
    std::string error;
    if (decodePng(f, &img, &error)) {
      // Damage in pixel bytes that still decodes must give a whole image.
      EXPECT_EQ(img.rgba.size(),
                static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4);
    } else {
      EXPECT_FALSE(error.empty());
      ++refused;
    }
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace render
