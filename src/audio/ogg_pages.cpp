/*
 * Walks an Ogg stream page by page, either to verify it or to give its pages a new serial number.
 * Each page's length comes from its own segment table and leads to the next page. Rewriting starts
 * with a full check, so a stream that fails is left unmodified and the second walk can rely on the
 * lengths it reads.
 */
#include "audio/ogg_pages.h"

#include <array>
#include <cstring>

namespace audio {
namespace {

constexpr std::size_t kHeaderBytes = 27;  // before the segment table
constexpr std::uint8_t kLastPage = 0x04;  // header type flag: end of stream

// The Ogg checksum: CRC-32 with polynomial 0x04c11db7, most significant bit first, no
// reflection, starting from 0.
std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    // Entry i is what byte i leaves after eight shifts through the polynomial. For i = 1 the set
    // bit reaches the top after seven shifts, so the eighth gives 0x04c11db7 itself.
    std::uint32_t r = i << 24;
    for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
    table[i] = r;
  }
  return table;
}

std::uint32_t pageCrc(const std::uint8_t* page, std::size_t size) {
  static const std::array<std::uint32_t, 256> table = makeCrcTable();
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) {
    // Counted as zero, as it was when the sum was made, so a page can be checked in place and
    // re-summed without clearing the old value.
    const std::uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];  // the checksum's own field
    crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
  }
  return crc;
}

std::uint32_t little32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

void putLittle32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The length of the page at `p` (a stream checkOggPages has passed).
std::size_t pageLength(const std::uint8_t* p) {
  // Segment sizes of 255, 255 and 10 give 27 + 3 + 520 = 550 bytes. The whole segment table must
  // be readable before this is called.
  const std::size_t segments = p[26];
  std::size_t body = 0;
  for (std::size_t s = 0; s < segments; ++s) body += p[kHeaderBytes + s];
  return kHeaderBytes + segments + body;
}

}  // namespace

bool checkOggPages(const std::uint8_t* bytes, std::size_t size, std::string* why) {
  std::size_t at = 0;
  int page = 0;
  bool last = false;
  while (at < size) {
    const std::string which = "page " + std::to_string(page + 1) + " at byte " + std::to_string(at);
    if (last) return *why = "bytes after the last page (" + which + ")", false;
    // Each size test comes before the reads that depend on it: header, segment table, then body.
    // Subtracting from `size` cannot wrap, since `at` is below it here.
    if (size - at < kHeaderBytes) return *why = "cut short inside " + which, false;
    const std::uint8_t* p = bytes + at;
    if (std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) {
      return *why = "not an Ogg page where " + which + " should start", false;
    }
    const std::size_t segments = p[26];
    if (size - at < kHeaderBytes + segments) return *why = "cut short inside " + which, false;
    const std::size_t length = pageLength(p);
    if (size - at < length) return *why = "cut short inside " + which, false;
    if (pageCrc(p, length) != little32(p + 22)) {
      return *why = "damaged: " + which + " fails its checksum", false;
    }
    // Any byte after a page with this flag is an error, so several streams chained in one file are
    // refused.
    last = (p[5] & kLastPage) != 0;
    at += length;
    ++page;
  }
  if (page == 0) return *why = "empty", false;
  if (!last) return *why = "cut short: the stream's last page is missing", false;
  return true;
}

bool setOggSerial(std::uint8_t* bytes, std::size_t size, std::uint32_t serial, std::string* why) {
  if (!checkOggPages(bytes, size, why)) return false;
  for (std::size_t at = 0; at < size;) {
    std::uint8_t* p = bytes + at;
    const std::size_t length = pageLength(p);
    // The serial goes in before the checksum, which covers it.
    putLittle32(p + 14, serial);
    putLittle32(p + 22, pageCrc(p, length));
    at += length;
  }
  return true;
}

}  // namespace audio
