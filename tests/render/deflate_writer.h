// A test-side deflate writer that takes explicit code lengths, so the inflater can be fed
// fixed and dynamic Huffman blocks that our own compressor never produces.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace render::test {

class DeflateWriter {
 public:
  void bits(std::uint32_t value, int n) {
    for (int i = 0; i < n; ++i) {
      if (count_ == 0) out_.push_back(0);
      out_.back() = static_cast<std::uint8_t>(out_.back() | (((value >> i) & 1) << count_));
      count_ = (count_ + 1) % 8;
    }
  }
  // Huffman codes are sent most significant bit first.
  void code(std::uint32_t code, int len) {
    for (int i = len - 1; i >= 0; --i) bits((code >> i) & 1, 1);
  }
  const std::vector<std::uint8_t>& bytes() const { return out_; }

 private:
  std::vector<std::uint8_t> out_;
  int count_ = 0;
};

// Canonical codes from code lengths, as deflate assigns them.
inline std::vector<std::uint32_t> canonicalCodes(const std::vector<int>& lengths) {
  std::array<std::uint32_t, 16> count{};
  for (const int l : lengths) ++count[static_cast<std::size_t>(l)];
  count[0] = 0;
  std::array<std::uint32_t, 16> next{};
  std::uint32_t c = 0;
  for (std::size_t l = 1; l < 16; ++l) {
    c = (c + count[l - 1]) << 1;
    next[l] = c;
  }
  std::vector<std::uint32_t> codes(lengths.size(), 0);
  for (std::size_t s = 0; s < lengths.size(); ++s) {
    if (lengths[s] > 0) codes[s] = next[static_cast<std::size_t>(lengths[s])]++;
  }
  return codes;
}

// A literal (distance 0) or a back-reference whose length and distance codes are given with
// their extra bits, as in the deflate tables.
struct Sym {
  int symbol;  // literal byte, or length symbol 257..285
  int lengthExtra = 0, lengthExtraBits = 0;
  int distSymbol = 0, distExtra = 0, distExtraBits = 0;
};

inline void writeSymbols(DeflateWriter& w, const std::vector<Sym>& syms,
                         const std::vector<int>& litLengths, const std::vector<int>& distLengths) {
  const auto lit = canonicalCodes(litLengths);
  const auto dist = canonicalCodes(distLengths);
  for (const Sym& s : syms) {
    const auto i = static_cast<std::size_t>(s.symbol);
    w.code(lit[i], litLengths[i]);
    if (s.symbol <= 256) continue;
    w.bits(static_cast<std::uint32_t>(s.lengthExtra), s.lengthExtraBits);
    const auto d = static_cast<std::size_t>(s.distSymbol);
    w.code(dist[d], distLengths[d]);
    w.bits(static_cast<std::uint32_t>(s.distExtra), s.distExtraBits);
  }
}

inline std::vector<int> fixedLiteralLengths() {
  std::vector<int> l(288);
  for (std::size_t s = 0; s < 288; ++s) l[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
  return l;
}

}  // namespace render::test
