// Hand-built PNG files for the decoder tests: the pixel data goes into stored deflate blocks,
// so these files do not depend on our own compressor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/checksum.h"
#include "render/png_format.h"

namespace render::test {

// A zlib stream of stored blocks of at most `blockSize` bytes each.
inline std::vector<std::uint8_t> storedZlib(const std::vector<std::uint8_t>& data,
                                            std::size_t blockSize = 65535) {
  std::vector<std::uint8_t> out = {0x78, 0x01};
  std::size_t pos = 0;
  do {
    const std::size_t n = std::min(blockSize, data.size() - pos);
    const bool last = pos + n == data.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<std::uint8_t>(n));
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    out.push_back(static_cast<std::uint8_t>(~n));
    out.push_back(static_cast<std::uint8_t>(~n >> 8));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(pos),
               data.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
  } while (pos < data.size());
  png::appendBe32(out, adler32(data));
  return out;
}

inline std::vector<std::uint8_t> ihdr(std::uint32_t w, std::uint32_t h, std::uint8_t depth,
                                      std::uint8_t colourType, std::uint8_t interlace = 0) {
  std::vector<std::uint8_t> d;
  png::appendBe32(d, w);
  png::appendBe32(d, h);
  d.insert(d.end(), {depth, colourType, 0, 0, interlace});
  return d;
}

struct Chunk {
  std::string type;
  std::vector<std::uint8_t> data;
};

inline std::vector<std::uint8_t> pngFile(const std::vector<Chunk>& chunks) {
  std::vector<std::uint8_t> out(png::kSignature.begin(), png::kSignature.end());
  for (const Chunk& c : chunks) png::appendChunk(out, c.type, c.data);
  return out;
}

// A complete file from already filtered scanlines (each row starting with its filter byte).
inline std::vector<std::uint8_t> pngFromScanlines(std::uint32_t w, std::uint32_t h,
                                                  std::uint8_t colourType,
                                                  const std::vector<std::uint8_t>& scanlines,
                                                  std::vector<Chunk> extra = {}) {
  std::vector<Chunk> chunks = {{"IHDR", ihdr(w, h, 8, colourType)}};
  for (Chunk& c : extra) chunks.push_back(std::move(c));
  chunks.push_back({"IDAT", storedZlib(scanlines)});
  chunks.push_back({"IEND", {}});
  return pngFile(chunks);
}

}  // namespace render::test
