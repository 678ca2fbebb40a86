// CRC-32 as zlib, PNG and Ethernet compute it (polynomial 0xEDB88320, reflected, initial and
// final value 0xFFFFFFFF). The take file's checksum; the page's build has no zlib to ask.
#pragma once

#include <cstddef>
#include <cstdint>

namespace take {

// Continues `crc` (0 to start) over `size` bytes.
std::uint32_t crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size);

}  // namespace take
