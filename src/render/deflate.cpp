/*
 * Turns a byte span into a zlib stream. deflateZlib asks the Matcher for roughly one segment of
 * tokens, prices them in bits, writes either the tokens as a fixed-Huffman block or the same input
 * bytes as stored blocks, and repeats until the input is used up. One BitWriter serves all blocks,
 * since a block may end in the middle of a byte. One Matcher serves them too, so matches can reach
 * back into earlier blocks.
 */
#include "render/deflate.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "render/checksum.h"
#include "render/deflate_tables.h"

namespace render {
namespace {

using deflate::kMaxMatch;
using deflate::kMinMatch;
using deflate::kWindow;

constexpr int kHashBits = 15;
constexpr int kMaxChain = 48;              // candidates tried per position: speed over ratio
constexpr std::size_t kSegment = 1 << 16;  // input bytes per block
constexpr std::size_t kMaxStored = 65535;

// A literal (length 0) or a back-reference.
struct Token {
  std::uint16_t length;
  std::uint16_t value;  // the literal byte, or the distance
};

class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  // Places value above the bits still pending. It must have no bits set at position n or higher,
  // as those would be ORed into whatever is written next. Fewer than 8 bits stay pending between
  // calls.
  void put(std::uint32_t value, int n) {
    buf_ |= static_cast<std::uint64_t>(value) << count_;
    count_ += n;
    while (count_ >= 8) {
      out_.push_back(static_cast<std::uint8_t>(buf_));
      buf_ >>= 8;
      count_ -= 8;
    }
  }
  void alignToByte() {
    if (count_ > 0) put(0, 8 - count_);
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::uint64_t buf_ = 0;
  int count_ = 0;
};

// Huffman codes go most-significant bit first into a least-significant-first stream.
constexpr std::uint32_t reversed(std::uint32_t code, int len) {
  std::uint32_t r = 0;
  for (int i = 0; i < len; ++i) r |= ((code >> i) & 1) << (len - 1 - i);
  return r;
}

struct FixedCode {
  std::array<std::uint16_t, 288> literalCode{};
  std::array<std::uint8_t, 288> literalLength{};
  std::array<std::uint8_t, 30> distanceCode{};
  std::array<std::uint8_t, deflate::kMaxMatch + 1> lengthSymbol{};  // index into kLengthBase
  std::array<std::uint8_t, 512> distanceSymbolLow{};                // distance - 1 < 512
  std::array<std::uint8_t, 256> distanceSymbolHigh{};               // (distance - 1) >> 7

  constexpr FixedCode() {
    for (int s = 0; s < 288; ++s) {
      const int len = deflate::fixedLiteralLength(s);
      std::uint32_t code = 0;
      if (s < 144)
        code = 0x30 + static_cast<std::uint32_t>(s);
      else if (s < 256)
        code = 0x190 + static_cast<std::uint32_t>(s - 144);
      else if (s < 280)
        code = static_cast<std::uint32_t>(s - 256);
      else
        code = 0xC0 + static_cast<std::uint32_t>(s - 280);
      // Stored already reversed, ready for BitWriter: symbol 0 has the 8-bit code 0x30, 00110000,
      // kept as 00001100 or 0x0C.
      literalCode[static_cast<std::size_t>(s)] = static_cast<std::uint16_t>(reversed(code, len));
      literalLength[static_cast<std::size_t>(s)] = static_cast<std::uint8_t>(len);
    }
    for (std::uint32_t d = 0; d < 30; ++d) {
      distanceCode[d] = static_cast<std::uint8_t>(reversed(d, deflate::kFixedDistanceLength));
    }
    for (int c = 0; c < deflate::kLengthCodes; ++c) {
      const int base = deflate::kLengthBase[static_cast<std::size_t>(c)];
      const int top = base + (1 << deflate::kLengthExtra[static_cast<std::size_t>(c)]);
      // The code with base 227 and 5 extra bits also spans 258, but the last code, base 258, comes
      // later and overwrites that entry, so the longest match needs no extra bits.
      for (int len = base; len < top && len <= kMaxMatch; ++len) {
        lengthSymbol[static_cast<std::size_t>(len)] = static_cast<std::uint8_t>(c);
      }
    }
    for (int c = 0; c < deflate::kDistanceCodes; ++c) {
      const int base = deflate::kDistanceBase[static_cast<std::size_t>(c)];
      const int top = base + (1 << deflate::kDistanceExtra[static_cast<std::size_t>(c)]);
      for (int d = base; d < top; ++d) {
        if (d - 1 < 512)
          distanceSymbolLow[static_cast<std::size_t>(d - 1)] = static_cast<std::uint8_t>(c);
        // Short distances write here too, but distanceSymbol reads this table only from d = 512,
        // slot 4, upwards. From there each code covers whole slots of 128 distances, so a slot
        // never mixes two codes.
        distanceSymbolHigh[static_cast<std::size_t>((d - 1) >> 7)] = static_cast<std::uint8_t>(c);
      }
    }
  }
  int distanceSymbol(int distance) const {
    const auto d = static_cast<std::size_t>(distance - 1);
    return d < 512 ? distanceSymbolLow[d] : distanceSymbolHigh[d >> 7];
  }
};

constexpr FixedCode kFixed;

// Has to count the same parts that writeFixedBlock emits, because the choice of block kind rests
// on it. Length 3 at distance 1 costs 7 + 0 + 5 + 0 = 12 bits.
int matchBits(const Token& t) {
  const int lsym = kFixed.lengthSymbol[t.length];
  const int dsym = kFixed.distanceSymbol(t.value);
  return kFixed.literalLength[static_cast<std::size_t>(257 + lsym)] +
         deflate::kLengthExtra[static_cast<std::size_t>(lsym)] + deflate::kFixedDistanceLength +
         deflate::kDistanceExtra[static_cast<std::size_t>(dsym)];
}

// Finds back-references over the whole input, keeping chains of earlier positions per hash.
class Matcher {
 public:
  explicit Matcher(std::span<const std::uint8_t> data)
      : data_(data), head_(std::size_t{1} << kHashBits, -1), prev_(kWindow, -1) {}

  // Tokens covering at least kSegment bytes from pos (or up to the end); returns the new pos.
  std::size_t next(std::size_t pos, std::vector<Token>* tokens) {
    // The last match may run past stop by up to 257 bytes, so a segment can be slightly longer
    // than kSegment.
    const std::size_t stop = std::min(data_.size(), pos + kSegment);
    while (pos < stop) {
      const Token t = longestMatch(pos);
      // Hash collisions can yield a match of one or two bytes, which is dropped in favour of a
      // literal.
      if (t.length >= kMinMatch) {
        tokens->push_back(t);
        // Positions inside the match are indexed as well, so later data can match from its middle.
        for (std::size_t k = 0; k < t.length; ++k) insert(pos + k);
        pos += t.length;
      } else {
        tokens->push_back(Token{0, data_[pos]});
        insert(pos);
        ++pos;
      }
    }
    return pos;
  }

 private:
  std::size_t hash(std::size_t p) const {
    const std::uint32_t v = static_cast<std::uint32_t>(data_[p]) << 16 |
                            static_cast<std::uint32_t>(data_[p + 1]) << 8 | data_[p + 2];
    // Keeps the top 15 bits of the 32-bit product. Reads three bytes, so callers first check that
    // p + 2 lies inside the data.
    return (v * 2654435761u) >> (32 - kHashBits);
  }
  void insert(std::size_t p) {
    if (p + kMinMatch > data_.size()) return;
    const std::size_t h = hash(p);
    // prev_ is a ring one window long: p takes over the slot of p - kWindow, which is out of reach
    // for every later position.
    prev_[p % kWindow] = head_[h];
    head_[h] = static_cast<std::int64_t>(p);
  }
  Token longestMatch(std::size_t pos) const {
    Token best{0, 0};
    if (pos + kMinMatch > data_.size()) return best;
    const std::size_t limit = std::min<std::size_t>(kMaxMatch, data_.size() - pos);
    std::int64_t cand = head_[hash(pos)];
    for (int tries = 0; tries < kMaxChain && cand >= 0; ++tries) {
      const auto c = static_cast<std::size_t>(cand);
      // Chains run from newer to older positions, so once one is too far away the rest are too.
      if (pos - c > kWindow) break;
      std::size_t len = 0;
      while (len < limit && data_[c + len] == data_[pos + len]) ++len;
      // Requiring a strictly longer match keeps the nearest candidate among equals, and nearer
      // distances never need more extra bits.
      if (len > best.length) {
        best = Token{static_cast<std::uint16_t>(len), static_cast<std::uint16_t>(pos - c)};
        if (len == limit) break;
      }
      const std::int64_t older = prev_[c % kWindow];
      if (older >= cand) break;  // the slot was reused by a newer position
      cand = older;
    }
    return best;
  }

  std::span<const std::uint8_t> data_;
  std::vector<std::int64_t> head_;
  std::vector<std::int64_t> prev_;
};

void writeFixedBlock(const std::vector<Token>& tokens, bool last, BitWriter& bw) {
  bw.put(last ? 1 : 0, 1);
  bw.put(1, 2);
  for (const Token& t : tokens) {
    if (t.length == 0) {
      bw.put(kFixed.literalCode[t.value], kFixed.literalLength[t.value]);
      continue;
    }
    const int lsym = kFixed.lengthSymbol[t.length];
    const auto li = static_cast<std::size_t>(lsym);
    bw.put(kFixed.literalCode[257 + li], kFixed.literalLength[257 + li]);
    bw.put(t.length - deflate::kLengthBase[li], deflate::kLengthExtra[li]);
    const auto di = static_cast<std::size_t>(kFixed.distanceSymbol(t.value));
    bw.put(kFixed.distanceCode[di], deflate::kFixedDistanceLength);
    bw.put(t.value - deflate::kDistanceBase[di], deflate::kDistanceExtra[di]);
  }
  bw.put(kFixed.literalCode[deflate::kEndOfBlock], kFixed.literalLength[deflate::kEndOfBlock]);
}

void writeStoredBlocks(std::span<const std::uint8_t> bytes, bool last, BitWriter& bw) {
  std::size_t pos = 0;
  do {
    const std::size_t n = std::min(kMaxStored, bytes.size() - pos);
    // Only the final piece of the final segment carries the end flag. A segment of 65536 bytes
    // needs two pieces, 65535 and 1, as the length field has 16 bits.
    const bool final = last && pos + n == bytes.size();
    bw.put(final ? 1 : 0, 1);
    bw.put(0, 2);
    bw.alignToByte();
    bw.put(static_cast<std::uint32_t>(n), 16);
    bw.put(static_cast<std::uint32_t>(n) ^ 0xFFFF, 16);
    for (std::size_t k = 0; k < n; ++k) bw.put(bytes[pos + k], 8);
    pos += n;
  } while (pos < bytes.size());
}

}  // namespace

std::vector<std::uint8_t> deflateZlib(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> out;
  out.reserve(data.size() / 2 + 64);
  out.push_back(0x78);  // deflate, 32 KiB window
  // 0x7801 is 30721 = 31 * 991; the two header bytes must form a multiple of 31.
  out.push_back(0x01);  // no dictionary, header check bits
  BitWriter bw(out);
  Matcher matcher(data);
  std::vector<Token> tokens;
  std::size_t pos = 0;
  // Runs once even for empty input, so the stream still contains a final block.
  do {
    tokens.clear();
    const std::size_t start = pos;
    pos = matcher.next(pos, &tokens);
    const bool last = pos == data.size();
    std::size_t fixedBits = 3 + kFixed.literalLength[deflate::kEndOfBlock];
    for (const Token& t : tokens)
      fixedBits += t.length == 0 ? kFixed.literalLength[t.value] : matchBits(t);
    const std::size_t n = pos - start;
    // An upper bound: 5 bytes of header per stored block plus up to 7 bits of padding. For 65536
    // bytes it counts two blocks, (65536 + 10) * 8 + 7 = 524375 bits.
    const std::size_t storedBits = (n + 5 * (n / kMaxStored + 1)) * 8 + 7;
    if (storedBits < fixedBits) {
      writeStoredBlocks(data.subspan(start, n), last, bw);
    } else {
      writeFixedBlock(tokens, last, bw);
    }
  } while (pos < data.size());
  // The checksum bypasses the BitWriter, so pending bits must reach out first.
  bw.alignToByte();
  const std::uint32_t adler = adler32(data);
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(adler >> shift));
  return out;
}

}  // namespace render
