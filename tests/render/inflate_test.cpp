/*
 * Feeds deflate and zlib streams to the inflater and compares the bytes or the error text that
 * come back. Valid raw streams are written bit by bit with DeflateWriter, and their expected
 * output comes either from literal text or from expand, which replays the same literals and
 * matches without any coding. Round trips go through deflateZlib instead. Malformed streams sit in
 * tables that pair each one with a fragment its error message must contain, so a stream refused
 * for the wrong reason also fails the test.
 */
#include "render/inflate.h"

#include <gtest/gtest.h>

#include <string>

#include "render/checksum.h"
#include "render/deflate.h"
#include "render/deflate_writer.h"
#include "render/png_format.h"

namespace render {
namespace {

using test::DeflateWriter;
using test::Sym;

std::vector<std::uint8_t> bytesOf(const std::string& s) {
  return {s.begin(), s.end()};
}

// Replays literals and back-references the plain way, to know what a stream must decode to.
std::vector<std::uint8_t> expand(const std::vector<std::pair<int, int>>& ops) {
  // A distance of 0 marks a literal. Matches are copied one byte at a time, and out.size() is read
  // again for each byte, so a match may run into bytes it has just written: {258, 1} repeats the
  // last byte 258 times. The distance must not exceed what has been written so far.
  std::vector<std::uint8_t> out;
  for (const auto& [lenOrLiteral, dist] : ops) {
    if (dist == 0) {
      out.push_back(static_cast<std::uint8_t>(lenOrLiteral));
      continue;
    }
    for (int k = 0; k < lenOrLiteral; ++k)
      out.push_back(out[out.size() - static_cast<std::size_t>(dist)]);
  }
  return out;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failure
// the caller still gets whatever was decoded.
std::vector<std::uint8_t> inflateOrFail(const std::vector<std::uint8_t>& raw,
                                        std::size_t maxOut = 1 << 20) {
  std::vector<std::uint8_t> out;
  std::string error;
  EXPECT_TRUE(inflateRaw(raw, maxOut, &out, nullptr, &error)) << error;
  return out;
}

// A dynamic block whose codes use every code-length instruction: literal lengths, repeats of
// the previous length (16) and both runs of zeros (17, 18).
void writeDynamicHeader(DeflateWriter& w, std::vector<int>* lit, std::vector<int>* dist) {
  *lit = std::vector<int>(272, 0);
  // Both literal lengths together fill the code exactly: 128 codes of 8 bits take half of the code
  // space and 16 codes of 5 bits take the other half. Only bytes 64 to 191 can be written as
  // literals with this table.
  for (int s = 64; s < 192; ++s) (*lit)[static_cast<std::size_t>(s)] = 8;
  for (int s = 256; s < 272; ++s) (*lit)[static_cast<std::size_t>(s)] = 5;
  *dist = std::vector<int>(20, 0);
  for (int s = 0; s < 16; ++s) (*dist)[static_cast<std::size_t>(s)] = 4;

  w.bits(1, 1);
  w.bits(2, 2);
  // The three counts are sent less their minimum, so 272, 20 and 12 go out as 15, 19 and 8.
  w.bits(272 - 257, 5);
  w.bits(20 - 1, 5);
  w.bits(12 - 4, 4);
  // Code-length code lengths in the transmitted order 16 17 18 0 8 7 9 6 10 5 11 4.
  for (const int len : {2, 3, 2, 0, 3, 0, 0, 0, 0, 3, 0, 3})
    w.bits(static_cast<std::uint32_t>(len), 3);
  // The same lengths as just sent, now indexed by symbol. The two lists must agree, or the codes
  // written below would not be the ones the inflater derives.
  std::vector<int> clLengths(19, 0);
  clLengths[16] = 2;
  clLengths[18] = 2;
  clLengths[17] = 3;
  clLengths[4] = 3;
  clLengths[5] = 3;
  clLengths[8] = 3;
  const auto cl = test::canonicalCodes(clLengths);
  const auto put = [&](int sym, std::uint32_t extra = 0, int extraBits = 0) {
    w.code(cl[static_cast<std::size_t>(sym)], clLengths[static_cast<std::size_t>(sym)]);
    w.bits(extra, extraBits);
  };
  // Instruction 16 repeats the previous length 3 to 6 times, so a remainder of 1 or 2 has to be
  // written out singly. A count of 16 becomes one length and repeats of 6, 6 and 3. A count of 128
  // becomes one length, twenty repeats of 6, and then seven single lengths, because a further 6
  // would leave 1.
  const auto run = [&](int len, int count) {  // one length, then repeats of it
    put(len);
    int left = count - 1;
    while (left >= 3) {
      const int n = std::min(left, 6);
      if (left - n != 0 && left - n < 3) break;
      put(16, static_cast<std::uint32_t>(n - 3), 2);
      left -= n;
    }
    for (; left > 0; --left) put(len);
  };
  // Literal and distance lengths form one sequence, and the runs must add up to the counts in the
  // header: 64 + 128 + 64 + 16 = 272, then 16 + 4 = 20. Instruction 18 covers 11 to 138 zeros with
  // 7 extra bits, 17 covers 3 to 10 with 3.
  put(18, 64 - 11, 7);  // symbols 0..63: no code
  run(8, 128);
  put(18, 64 - 11, 7);  // 192..255
  run(5, 16);
  run(4, 16);         // distances 0..15
  put(17, 4 - 3, 3);  // 16..19
}

TEST(Inflate, StoredBlocks) {
  const auto data = bytesOf("stored blocks keep their bytes as they are");
  std::vector<std::uint8_t> raw;
  for (std::size_t pos = 0; pos < data.size(); pos += 10) {
    const std::size_t n = std::min<std::size_t>(10, data.size() - pos);
    raw.push_back(pos + n == data.size() ? 1 : 0);
    // The length and its complement, low byte first. With at most 10 bytes a block the high bytes
    // are constant: 10 gives 0A 00 F5 FF.
    raw.insert(raw.end(), {static_cast<std::uint8_t>(n), 0, static_cast<std::uint8_t>(~n), 0xFF});
    raw.insert(raw.end(), data.begin() + static_cast<std::ptrdiff_t>(pos),
               data.begin() + static_cast<std::ptrdiff_t>(pos + n));
  }
  EXPECT_EQ(inflateOrFail(raw), data);
}

TEST(Inflate, FixedHuffmanBlockWithOverlappingMatch) {
  DeflateWriter w;
  w.bits(1, 1);
  w.bits(1, 2);
  // 'a' 'b', a 9-bit literal, a maximal match of distance 1 (a run), 'c', end of block.
  test::writeSymbols(w, {{'a'}, {'b'}, {200}, {285, 0, 0, 0, 0, 0}, {'c'}, {256}},
                     test::fixedLiteralLengths(), std::vector<int>(30, 5));
  EXPECT_EQ(inflateOrFail(w.bytes()), expand({{'a', 0}, {'b', 0}, {200, 0}, {258, 1}, {'c', 0}}));
}

TEST(Inflate, DynamicHuffmanBlock) {
  DeflateWriter w;
  std::vector<int> lit;
  std::vector<int> dist;
  writeDynamicHeader(w, &lit, &dist);
  std::vector<Sym> syms;
  // The match distances below count on these eight letters: distance 8 reaches back to the 'H',
  // and length 10 then runs two bytes into its own output.
  for (const char ch : std::string("HelloNay")) syms.push_back({ch});
  syms.push_back({264, 0, 0, 5, 1, 1});  // length 10, distance 7 + 1
  syms.push_back({'Z'});
  syms.push_back({269, 1, 2, 2, 0, 0});  // length 19 + 1, distance 3
  syms.push_back({271, 3, 2, 9, 5, 3});  // length 27 + 3, distance 25 + 5
  syms.push_back({256});
  test::writeSymbols(w, syms, lit, dist);
  std::vector<std::pair<int, int>> ops;
  for (const char ch : std::string("HelloNay")) ops.emplace_back(ch, 0);
  ops.insert(ops.end(), {{10, 8}, {'Z', 0}, {20, 3}, {30, 30}});
  EXPECT_EQ(inflateOrFail(w.bytes()), expand(ops));
}

// The second block holds no literals, so its match can only take its bytes from the stored block.
// A history that restarted with each block would fail here.
TEST(Inflate, MatchReachesIntoAnEarlierBlock) {
  DeflateWriter w;
  w.bits(0, 1);  // stored, not final
  w.bits(0, 2);
  w.bits(0, 5);  // pad to the byte
  w.bits(4, 16);
  w.bits(0xFFFB, 16);
  for (const char ch : std::string("abcd")) w.bits(static_cast<std::uint8_t>(ch), 8);
  w.bits(1, 1);  // fixed, final
  w.bits(1, 2);
  test::writeSymbols(w, {{258, 0, 0, 3, 0, 0}, {256}}, test::fixedLiteralLengths(),
                     std::vector<int>(30, 5));  // length 4, distance 4
  EXPECT_EQ(inflateOrFail(w.bytes()), bytesOf("abcdabcd"));
}

TEST(Inflate, OwnCompressorRoundTrips) {
  std::string text;
  for (int i = 0; i < 2000; ++i)
    text += "nay " + std::to_string(i % 37) + (i % 3 ? " maqam " : " hijaz ");
  const auto data = bytesOf(text);
  const auto z = deflateZlib(data);
  EXPECT_LT(z.size(), data.size() / 4);  // the repeats were found
  std::vector<std::uint8_t> out;
  std::string error;
  ASSERT_TRUE(inflateZlib(z, data.size(), &out, &error)) << error;
  EXPECT_EQ(out, data);
}

TEST(Inflate, OwnCompressorHandlesEmptyInput) {
  // Starts out filled, to show that old contents are replaced and not appended to.
  std::vector<std::uint8_t> out = {1, 2, 3};
  std::string error;
  ASSERT_TRUE(inflateZlib(deflateZlib({}), 0, &out, &error)) << error;
  EXPECT_TRUE(out.empty());
}

// Adds no end-of-block symbol; the caller lists 256 itself or leaves it out to get a cut-off
// stream. All 32 distance codes get a length, so that the invalid symbol 30 can be written without
// reading past the table.
std::vector<std::uint8_t> fixedBlock(const std::vector<Sym>& syms) {
  DeflateWriter w;
  w.bits(1, 1);
  w.bits(1, 2);
  test::writeSymbols(w, syms, test::fixedLiteralLengths(), std::vector<int>(32, 5));
  return w.bytes();
}

// Bits after the code-length code lengths: Huffman codes (sent high bit first) or extra bits.
struct Bits {
  std::uint32_t value;
  int n;
  // Decides the bit order: value 1 in 2 bits goes out as 0, 1 when true and as 1, 0 when false.
  bool huffman;
};

// hlit and hdist are the real counts, at least 257 and 1, and clInOrder needs at least four
// lengths in transmitted order. Nothing follows clSyms, so the fault has to be found while the
// tables are being read.
std::vector<std::uint8_t> dynamicHeaderOnly(int hlit, int hdist, const std::vector<int>& clInOrder,
                                            const std::vector<Bits>& clSyms) {
  DeflateWriter w;
  w.bits(1, 1);
  w.bits(2, 2);
  w.bits(static_cast<std::uint32_t>(hlit - 257), 5);
  w.bits(static_cast<std::uint32_t>(hdist - 1), 5);
  w.bits(static_cast<std::uint32_t>(clInOrder.size() - 4), 4);
  for (const int len : clInOrder) w.bits(static_cast<std::uint32_t>(len), 3);
  for (const Bits& b : clSyms) b.huffman ? w.code(b.value, b.n) : w.bits(b.value, b.n);
  return w.bytes();
}

struct BadStream {
  const char* name;
  std::vector<std::uint8_t> raw;
  const char* message;
};

TEST(Inflate, RefusesMalformedStreams) {
  const std::vector<BadStream> cases = {
      {"empty", {}, "truncated"},
      {"block type 3", {0x07}, "block type"},
      {"stored length check", {0x01, 0x05, 0x00, 0x00, 0x00}, "length check"},
      {"stored block cut short", {0x01, 0x05, 0x00, 0xFA, 0xFF, 'a'}, "truncated"},
      {"no final block", {0x00, 0x00, 0x00, 0xFF, 0xFF}, "truncated"},
      {"distance before start", fixedBlock({{'a'}, {257, 0, 0, 1, 0, 0}, {256}}),
       "before the start"},
      {"length symbol 286", fixedBlock({{'a'}, {286}}), "length symbol"},
      {"distance symbol 30", fixedBlock({{'a'}, {257, 0, 0, 30, 0, 0}}), "distance symbol"},
      {"missing end of block", fixedBlock({{'a'}, {'b'}}), "truncated"},
      // Nineteen code-length codes of one bit each cannot all exist.
      {"over-subscribed", dynamicHeaderOnly(257, 1, std::vector<int>(19, 1), {}),
       "over-subscribed"},
      {"too many codes", dynamicHeaderOnly(287, 1, std::vector<int>(4, 2), {}), "too many"},
      // Code-length code: symbols 0, 16, 17, 18 get codes 00, 01, 10, 11. The first instruction
      // repeats a previous length that does not exist.
      {"repeat first", dynamicHeaderOnly(257, 1, {2, 2, 2, 2}, {{1, 2, true}, {0, 2, false}}),
       "no previous"},
      // 138 + 120 zeros: every literal and the end-of-block symbol have no code.
      {"no end of block",
       dynamicHeaderOnly(257, 1, {2, 2, 2, 2},
                         {{3, 2, true}, {127, 7, false}, {3, 2, true}, {109, 7, false}}),
       "end-of-block"},
  };
  for (const BadStream& c : cases) {
    std::vector<std::uint8_t> out;
    std::string error;
    EXPECT_FALSE(inflateRaw(c.raw, 1 << 20, &out, nullptr, &error)) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
}

TEST(Inflate, StopsAtTheOutputLimit) {
  // One literal plus a match of 258. The exact size must pass and one byte less must not; the last
  // check crosses the limit with a literal instead of a match.
  const auto raw = fixedBlock({{'a'}, {285, 0, 0, 0, 0, 0}, {256}});  // 259 bytes
  std::vector<std::uint8_t> out;
  std::string error;
  EXPECT_TRUE(inflateRaw(raw, 259, &out, nullptr, &error)) << error;
  EXPECT_FALSE(inflateRaw(raw, 258, &out, nullptr, &error));
  EXPECT_NE(error.find("larger than expected"), std::string::npos) << error;
  EXPECT_FALSE(inflateRaw(fixedBlock({{'a'}, {'b'}, {256}}), 1, &out, nullptr, &error));
}

TEST(Inflate, ChecksTheZlibWrapper) {
  const auto data = bytesOf("zlib wrapped");
  const auto good = deflateZlib(data);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> z;
    const char* message;
  };
  std::vector<Case> cases;
  auto method = good;
  // This upsets the header check as well, so the expected message also fixes that the method is
  // tested first.
  method[0] = 0x79;
  cases.push_back({"method", method, "not deflate"});
  auto check = good;
  check[1] ^= 1;
  cases.push_back({"header check", check, "header check"});
  std::vector<std::uint8_t> dict = good;
  // Sets the dictionary bit and keeps the two header bytes a multiple of 31, so the header check
  // passes and the dictionary is what gets refused. Here 0x7820 is already a multiple, so 31 is
  // added and the byte becomes 0x3F.
  dict[1] = 0x20 | static_cast<std::uint8_t>(31 - (0x78 * 256 + 0x20) % 31);
  cases.push_back({"dictionary", dict, "dictionar"});
  auto adler = good;
  adler.back() ^= 0x10;
  cases.push_back({"adler", adler, "Adler-32 checksum mismatch"});
  // Leaves two of the four checksum bytes.
  cases.push_back({"no adler", std::vector<std::uint8_t>(good.begin(), good.end() - 2), "missing"});
  cases.push_back({"one byte", {0x78}, "truncated"});
  for (const Case& c : cases) {
    std::vector<std::uint8_t> out;
    std::string error;
    EXPECT_FALSE(inflateZlib(c.z, 1 << 10, &out, &error)) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
}  // namespace render
