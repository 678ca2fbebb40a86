// Reading the generated assets back: whole files, the PNG header's size and 16-bit PCM WAV
// files, parsed here without the game's own readers so that those are not what is tested.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace asset_test {

inline const std::string kAssetDir = NAY_ASSET_DIR;

inline std::string picturePath(const std::string& name) {
  return kAssetDir + "/pictures/" + name + ".png";
}
inline std::string soundPath(const std::string& name) {
  return kAssetDir + "/sounds/" + name + ".wav";
}

inline std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::uint32_t bigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}
inline std::uint32_t little32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}
inline std::uint16_t little16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

struct PngSize {
  std::uint32_t width = 0, height = 0;
};

// The size in the IHDR chunk, which a PNG must start with; nothing for anything else.
inline std::optional<PngSize> pngSize(const std::vector<std::uint8_t>& b) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() < 24 || !std::equal(kSignature, kSignature + 8, b.begin())) return std::nullopt;
  if (std::string(b.begin() + 12, b.begin() + 16) != "IHDR") return std::nullopt;
  return PngSize{bigEndian32(&b[16]), bigEndian32(&b[20])};
}

struct Wav {
  std::uint16_t format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  std::vector<std::int16_t> samples;  // interleaved
  double seconds() const {
    return channels == 0 || rate == 0 ? 0.0 : static_cast<double>(samples.size()) / channels / rate;
  }
};

// Walks the RIFF chunks for "fmt " and "data"; nothing if either is missing or cut short.
inline std::optional<Wav> parseWav(const std::vector<std::uint8_t>& b) {
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
    return std::nullopt;
  }
  Wav w;
  bool haveFormat = false, haveData = false;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string tag(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
    const std::uint32_t size = little32(&b[at + 4]);
    const std::uint8_t* body = &b[at + 8];
    if (at + 8 + size > b.size()) return std::nullopt;
    if (tag == "fmt " && size >= 16) {
      w.format = little16(body);
      w.channels = little16(body + 2);
      w.rate = little32(body + 4);
      w.bits = little16(body + 14);
      haveFormat = true;
    } else if (tag == "data") {
      for (std::uint32_t i = 0; i + 1 < size; i += 2) {
        w.samples.push_back(static_cast<std::int16_t>(little16(body + i)));
      }
      haveData = true;
    }
    at += 8 + size + (size & 1u);
  }
  if (!haveFormat || !haveData) return std::nullopt;
  return w;
}

inline std::optional<Wav> readWav(const std::string& name) {
  return parseWav(readBytes(soundPath(name)));
}

}  // namespace asset_test
