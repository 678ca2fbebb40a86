// The two checksums of the PNG container: CRC-32 over chunks, Adler-32 over zlib data.
#pragma once

#include <cstdint>
#include <span>

namespace render {

// Both continue from a previous result, so data can be fed in pieces.
std::uint32_t crc32(std::span<const std::uint8_t> data, std::uint32_t crc = 0);
std::uint32_t adler32(std::span<const std::uint8_t> data, std::uint32_t adler = 1);

}  // namespace render
