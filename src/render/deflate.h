// Compression into a zlib stream: hash-chain LZ77 with fixed Huffman codes, falling back to
// stored blocks where that is smaller (noise does not compress).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace render {

std::vector<std::uint8_t> deflateZlib(std::span<const std::uint8_t> data);

}  // namespace render
