// Decompression of deflate streams, bare or in a zlib wrapper. Every read is bounds-checked:
// the input may be hostile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace render {

// Replaces *out with the decompressed stream. Fails, with a message, on malformed or truncated
// data and when the output would exceed maxOut bytes. *consumed (if given) receives the number
// of input bytes the stream took, up to its last partial byte.
bool inflateRaw(std::span<const std::uint8_t> in, std::size_t maxOut,
                std::vector<std::uint8_t>* out, std::size_t* consumed, std::string* error);

// The same for a zlib stream: checks the two-byte header and the Adler-32 trailer.
bool inflateZlib(std::span<const std::uint8_t> in, std::size_t maxOut,
                 std::vector<std::uint8_t>* out, std::string* error);

}  // namespace render
