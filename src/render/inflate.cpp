/*
 * Decodes deflate data, bare or in a zlib wrapper, into a byte vector limited to maxOut bytes.
 * Inflater walks the blocks, copying stored ones and decoding the others with a literal/length
 * table and a distance table, either the fixed pair or a pair described in the block itself.
 * Everything reads from one BitReader, which buffers ahead, so byte-wise access has to align first
 * and then ask for the byte position. A failure sets the message if one is wanted and returns
 * false up the calls; bytes decoded before it stay in the vector.
 */
#include "render/inflate.h"

#include <array>

#include "render/checksum.h"
#include "render/deflate_tables.h"

namespace render {
namespace {

constexpr int kMaxCodeBits = 15;
constexpr int kLiteralSymbols = 288;
constexpr int kCodeLengthSymbols = 19;

bool fail(std::string* error, const char* message) {
  if (error) *error = message;
  return false;
}

// Little-endian bit stream over the input, as deflate packs it.
class BitReader {
 public:
  explicit BitReader(std::span<const std::uint8_t> in) : in_(in) {}

  // Leaves at least 57 bits buffered unless the input ends, far more than any code or extra field
  // needs. Stopping above 56 keeps the next byte from being shifted out of the 64-bit buffer.
  void refill() {
    while (count_ <= 56 && pos_ < in_.size()) {
      buf_ |= static_cast<std::uint64_t>(in_[pos_++]) << count_;
      count_ += 8;
    }
  }
  // Bits beyond the end of the input read as zero; callers check count() before dropping.
  std::uint32_t peek(int n) const {
    return static_cast<std::uint32_t>(buf_ & ((std::uint64_t{1} << n) - 1));
  }
  int count() const { return count_; }
  void drop(int n) {
    buf_ >>= n;
    count_ -= n;
  }
  // Consumes nothing on failure. With n = 0 it succeeds and stores 0, which codes() relies on for
  // symbols without extra bits.
  bool read(int n, std::uint32_t* value) {
    if (count_ < n) refill();
    if (count_ < n) return false;
    *value = peek(n);
    drop(n);
    return true;
  }
  // Input is loaded in whole bytes, so the remainder is what is left of the current byte: after 3
  // of 16 loaded bits, count_ is 13 and 5 are dropped.
  void alignToByte() { drop(count_ % 8); }
  // Byte offset of the next unread whole byte; only meaningful after alignToByte().
  std::size_t bytePos() const { return pos_ - static_cast<std::size_t>(count_ / 8); }
  void seek(std::size_t bytePos) {
    pos_ = bytePos;
    buf_ = 0;
    count_ = 0;
  }
  std::span<const std::uint8_t> input() const { return in_; }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  std::uint64_t buf_ = 0;
  int count_ = 0;
};

// A canonical Huffman code as one lookup table indexed by the next `bits` input bits.
// Entry: symbol << 4 | code length; 0 marks a bit pattern that no code starts with.
class Huffman {
 public:
  // Assigns codes by length and then by symbol order, so the lengths alone define the code. Each
  // length must be at most kMaxCodeBits. Incomplete codes are accepted: their unused patterns keep
  // entry 0 and surface as kBadCode in decode.
  bool build(const std::uint8_t* lengths, int n, std::string* error) {
    std::array<int, kMaxCodeBits + 1> count{};
    for (int s = 0; s < n; ++s) ++count[lengths[s]];
    // Length 0 means the symbol is absent, so it must not shift the first codes computed below.
    count[0] = 0;
    int left = 1;
    // At least 1, so an alphabet with no codes still gets a table, in which every lookup is a bad
    // code.
    bits_ = 1;
    for (int len = 1; len <= kMaxCodeBits; ++len) {
      // left counts the codes still free at this length. Three symbols of length 1 give 2 - 3 =
      // -1, which cannot be decoded.
      left = left * 2 - count[len];
      if (left < 0) return fail(error, "invalid Huffman code (over-subscribed)");
      if (count[len] > 0) bits_ = len;
    }
    std::array<int, kMaxCodeBits + 1> next{};
    int code = 0;
    for (int len = 1; len <= kMaxCodeBits; ++len) {
      // First code of each length. Lengths 2, 1, 3, 3 give next[1] = 0, next[2] = 2 and next[3] =
      // 6, that is 0, 10 and 110.
      code = (code + count[len - 1]) << 1;
      next[len] = code;
    }
    table_.assign(std::size_t{1} << bits_, 0);
    for (int s = 0; s < n; ++s) {
      const int len = lengths[s];
      if (len == 0) continue;
      const int reversed = reverseBits(next[len]++, len);
      const auto entry = static_cast<std::uint16_t>(s << 4 | len);
      // A code sits in the low bits of the index, so every index that ends in it gets the entry,
      // whatever the higher bits are. With bits_ = 3, the 1-bit code 0 fills 0, 2, 4 and 6.
      for (int k = reversed; k < (1 << bits_); k += 1 << len)
        table_[static_cast<std::size_t>(k)] = entry;
    }
    return true;
  }

  static constexpr int kBadCode = -1;
  static constexpr int kTruncated = -2;

  // The next symbol, or kBadCode, or kTruncated.
  int decode(BitReader& br) const {
    if (br.count() < bits_) br.refill();
    const std::uint16_t entry = table_[br.peek(bits_)];
    const int len = entry & 15;
    if (len == 0) return kBadCode;
    // Near the end of the input the index is padded with zeros, so a match counts only if all bits
    // of its code were really there.
    if (len > br.count()) return kTruncated;
    br.drop(len);
    return entry >> 4;
  }

 private:
  static int reverseBits(int code, int len) {
    int r = 0;
    for (int i = 0; i < len; ++i) r |= ((code >> i) & 1) << (len - 1 - i);
    return r;
  }

  std::vector<std::uint16_t> table_;
  int bits_ = 1;
};

struct FixedCodes {
  Huffman literals;
  Huffman distances;
  FixedCodes() {
    std::array<std::uint8_t, kLiteralSymbols> lit{};
    for (int s = 0; s < kLiteralSymbols; ++s) {
      lit[static_cast<std::size_t>(s)] = static_cast<std::uint8_t>(deflate::fixedLiteralLength(s));
    }
    std::array<std::uint8_t, 32> dist{};
    // All 32 five-bit patterns get a symbol, though only 30 are distances; codes() rejects symbols
    // 30 and 31.
    dist.fill(deflate::kFixedDistanceLength);
    literals.build(lit.data(), kLiteralSymbols, nullptr);
    distances.build(dist.data(), 32, nullptr);
  }
};

class Inflater {
 public:
  Inflater(std::span<const std::uint8_t> in, std::size_t maxOut, std::vector<std::uint8_t>* out,
           std::string* error)
      : br_(in), maxOut_(maxOut), out_(*out), error_(error) {}

  bool run(std::size_t* consumed) {
    out_.clear();
    std::uint32_t final = 0;
    do {
      std::uint32_t type = 0;
      if (!br_.read(1, &final) || !br_.read(2, &type)) return truncated();
      bool ok = false;
      if (type == 0) {
        ok = storedBlock();
      } else if (type == 1) {
        // Built the first time a fixed block appears and then shared by all later calls.
        static const FixedCodes fixed;
        ok = codes(fixed.literals, fixed.distances);
      } else if (type == 2) {
        ok = dynamicBlock();
      } else {
        return fail(error_, "invalid deflate block type");
      }
      if (!ok) return false;
    } while (final == 0);
    if (consumed) {
      // The next data starts on a byte boundary, so the unused bits of the last byte count as
      // consumed.
      br_.alignToByte();
      *consumed = br_.bytePos();
    }
    return true;
  }

 private:
  bool truncated() { return fail(error_, "compressed data is truncated"); }
  bool tooLarge() { return fail(error_, "decompressed data is larger than expected"); }

  bool storedBlock() {
    br_.alignToByte();
    std::uint32_t len = 0;
    std::uint32_t nlen = 0;
    if (!br_.read(16, &len) || !br_.read(16, &nlen)) return truncated();
    if ((len ^ 0xFFFF) != nlen) return fail(error_, "stored block length check failed");
    const std::size_t pos = br_.bytePos();
    const auto in = br_.input();
    // Both limits are compared by subtraction, which cannot wrap: pos never passes the end of the
    // input, and out_ never grows beyond maxOut_.
    if (in.size() - pos < len) return truncated();
    if (maxOut_ - out_.size() < len) return tooLarge();
    out_.insert(out_.end(), in.begin() + static_cast<std::ptrdiff_t>(pos),
                in.begin() + static_cast<std::ptrdiff_t>(pos + len));
    // Throws away the bytes buffered ahead, which the copy above has already covered.
    br_.seek(pos + len);
    return true;
  }

  bool dynamicBlock() {
    std::uint32_t hlit = 0;
    std::uint32_t hdist = 0;
    std::uint32_t hclen = 0;
    if (!br_.read(5, &hlit) || !br_.read(5, &hdist) || !br_.read(4, &hclen)) return truncated();
    const int nlit = static_cast<int>(hlit) + 257;
    const int ndist = static_cast<int>(hdist) + 1;
    const int nclen = static_cast<int>(hclen) + 4;
    // The 5-bit fields could reach 288 and 32. The limits also keep every index inside the 286 +
    // 30 entries of lengths.
    if (nlit > 286 || ndist > 30) return fail(error_, "too many length or distance codes");

    static constexpr std::array<std::uint8_t, kCodeLengthSymbols> kOrder = {
        16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::array<std::uint8_t, kCodeLengthSymbols> clen{};
    // Lengths arrive in kOrder; those beyond nclen are not sent and stay 0, meaning unused.
    for (int i = 0; i < nclen; ++i) {
      std::uint32_t v = 0;
      if (!br_.read(3, &v)) return truncated();
      clen[kOrder[static_cast<std::size_t>(i)]] = static_cast<std::uint8_t>(v);
    }
    Huffman clenCode;
    if (!clenCode.build(clen.data(), kCodeLengthSymbols, error_)) return false;

    std::array<std::uint8_t, 286 + 30> lengths{};
    // Both alphabets are read as one sequence, so a repeat may start in the literal lengths and
    // run on into the distance lengths. They are split at nlit afterwards.
    const int total = nlit + ndist;
    int i = 0;
    while (i < total) {
      const int sym = clenCode.decode(br_);
      if (sym == Huffman::kTruncated) return truncated();
      if (sym < 0) return fail(error_, "invalid code length code");
      if (sym < 16) {
        lengths[static_cast<std::size_t>(i++)] = static_cast<std::uint8_t>(sym);
        continue;
      }
      std::uint8_t value = 0;
      std::uint32_t extra = 0;
      int repeat = 0;
      // 16 repeats the previous length 3 to 6 times; 17 and 18 write 3 to 10 and 11 to 138 zeros.
      if (sym == 16) {
        if (i == 0) return fail(error_, "repeated code length with no previous length");
        value = lengths[static_cast<std::size_t>(i - 1)];
        if (!br_.read(2, &extra)) return truncated();
        repeat = 3 + static_cast<int>(extra);
      } else if (sym == 17) {
        if (!br_.read(3, &extra)) return truncated();
        repeat = 3 + static_cast<int>(extra);
      } else {
        if (!br_.read(7, &extra)) return truncated();
        repeat = 11 + static_cast<int>(extra);
      }
      if (i + repeat > total) return fail(error_, "code lengths overflow the alphabet");
      for (int k = 0; k < repeat; ++k) lengths[static_cast<std::size_t>(i++)] = value;
    }
    // Without this code codes() would have no way to finish the block successfully.
    if (lengths[deflate::kEndOfBlock] == 0) return fail(error_, "no end-of-block code");

    Huffman lit;
    Huffman dist;
    if (!lit.build(lengths.data(), nlit, error_)) return false;
    if (!dist.build(lengths.data() + nlit, ndist, error_)) return false;
    return codes(lit, dist);
  }

  bool codes(const Huffman& lit, const Huffman& dist) {
    for (;;) {
      const int sym = lit.decode(br_);
      if (sym == Huffman::kTruncated) return truncated();
      if (sym < 0) return fail(error_, "invalid literal/length code");
      if (sym < 256) {
        if (out_.size() >= maxOut_) return tooLarge();
        out_.push_back(static_cast<std::uint8_t>(sym));
        continue;
      }
      if (sym == deflate::kEndOfBlock) return true;
      const int lcode = sym - 257;
      // Catches 286 and 287, which the fixed code can produce although they have no table entry.
      if (lcode >= deflate::kLengthCodes) return fail(error_, "invalid length symbol");
      std::uint32_t extra = 0;
      if (!br_.read(deflate::kLengthExtra[static_cast<std::size_t>(lcode)], &extra)) {
        return truncated();
      }
      const std::size_t len = deflate::kLengthBase[static_cast<std::size_t>(lcode)] + extra;
      const int dcode = dist.decode(br_);
      if (dcode == Huffman::kTruncated) return truncated();
      if (dcode < 0) return fail(error_, "invalid distance code");
      if (dcode >= deflate::kDistanceCodes) return fail(error_, "invalid distance symbol");
      if (!br_.read(deflate::kDistanceExtra[static_cast<std::size_t>(dcode)], &extra)) {
        return truncated();
      }
      const std::size_t distance = deflate::kDistanceBase[static_cast<std::size_t>(dcode)] + extra;
      // out_ holds the output of all blocks so far, so a match may reach into earlier blocks but
      // not before the first byte.
      if (distance > out_.size()) return fail(error_, "distance reaches before the start of data");
      if (maxOut_ - out_.size() < len) return tooLarge();
      const std::size_t start = out_.size();
      out_.resize(start + len);
      std::uint8_t* dst = out_.data() + start;
      // Both pointers are taken after the resize, which may move the buffer. With distance 1 and
      // len 5, src trails dst by one byte and the last byte is repeated five times.
      const std::uint8_t* src = dst - distance;
      // Byte by byte: a match may overlap the bytes it produces.
      for (std::size_t k = 0; k < len; ++k) dst[k] = src[k];
    }
  }

  BitReader br_;
  std::size_t maxOut_;
  std::vector<std::uint8_t>& out_;
  std::string* error_;
};

}  // namespace

bool inflateRaw(std::span<const std::uint8_t> in, std::size_t maxOut,
                std::vector<std::uint8_t>* out, std::size_t* consumed, std::string* error) {
  return Inflater(in, maxOut, out, error).run(consumed);
}

bool inflateZlib(std::span<const std::uint8_t> in, std::size_t maxOut,
                 std::vector<std::uint8_t>* out, std::string* error) {
  if (in.size() < 2) return fail(error, "zlib stream is truncated");
  const unsigned cmf = in[0];
  const unsigned flg = in[1];
  // The low four bits name the method, 8 for deflate, and the high four the window size, where 7
  // is 32 KiB.
  if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7) return fail(error, "zlib stream is not deflate");
  if ((cmf * 256 + flg) % 31 != 0) return fail(error, "zlib header check failed");
  if (flg & 0x20) return fail(error, "zlib preset dictionaries are not supported");
  std::size_t used = 0;
  if (!inflateRaw(in.subspan(2), maxOut, out, &used, error)) return false;
  // used counts from behind the two header bytes.
  const std::size_t at = 2 + used;
  if (in.size() - at < 4) return fail(error, "zlib stream is missing its Adler-32 checksum");
  const std::uint32_t stored = static_cast<std::uint32_t>(in[at]) << 24 |
                               static_cast<std::uint32_t>(in[at + 1]) << 16 |
                               static_cast<std::uint32_t>(in[at + 2]) << 8 | in[at + 3];
  // The checksum covers the decoded bytes, so it can be compared only after all blocks are done.
  // On a mismatch they remain in out.
  if (stored != adler32(*out)) return fail(error, "zlib Adler-32 checksum mismatch");
  return true;
}

}  // namespace render
