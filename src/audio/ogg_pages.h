// The Ogg container's own checks, made before a file is decoded: every page where it should
// be, each with a right checksum, and the stream's last page marked as such. A file cut short
// or damaged on the way fails here with a message, rather than decoding to noise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace audio {

// Checks the `size` bytes at `bytes` as one whole Ogg stream. On a fault returns false with
// what is wrong (without the file's name) in `why`.
bool checkOggPages(const std::uint8_t* bytes, std::size_t size, std::string* why);

// Gives every page of the whole stream at `bytes` the stream serial number `serial`, and each
// its checksum again, so that a file's bytes depend on nothing but what it holds (an encoder
// picks a serial at random). Fails, changing nothing, where checkOggPages does.
bool setOggSerial(std::uint8_t* bytes, std::size_t size, std::uint32_t serial, std::string* why);

}  // namespace audio
