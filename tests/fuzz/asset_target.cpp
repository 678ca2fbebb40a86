// The asset readers (PNG, WAV, Ogg Vorbis): a file is either refused with a message (naming
// it, for sounds) and the output left alone, or read into a consistent picture or sample.
// Small pictures also survive a round trip through the encoder.
#include <vector>

#include "audio/ogg_reader.h"
#include "audio/wav.h"
#include "fuzz/targets.h"
#include "render/png.h"

namespace fuzzing {
namespace {

constexpr int kUntouched = -7;
constexpr std::int64_t kRoundTripPixels = 256 * 256;

std::string checkPng(const std::vector<std::uint8_t>& bytes) {
  render::Image image;
  image.width = kUntouched;
  std::string error;
  if (!render::decodePng(bytes, &image, &error)) {
    if (error.empty()) return "a refused PNG has no message";
    if (image.width != kUntouched || !image.rgba.empty()) return "a refused PNG changed the image";
    return "";
  }
  const std::int64_t pixels = std::int64_t{image.width} * image.height;
  if (image.width <= 0 || image.height <= 0 || image.width > render::kMaxPngSide ||
      image.height > render::kMaxPngSide || pixels > render::kMaxPngPixels)
    return "a PNG of " + std::to_string(image.width) + "x" + std::to_string(image.height);
  if (image.rgba.size() != static_cast<std::size_t>(pixels) * 4)
    return "a PNG's pixels do not fill its size";
  if (pixels > kRoundTripPixels) return "";
  std::vector<std::uint8_t> encoded;
  if (!render::encodePng(image, &encoded, &error)) return "cannot encode a decoded PNG: " + error;
  render::Image again;
  if (!render::decodePng(encoded, &again, &error)) return "cannot decode our own PNG: " + error;
  if (again.width != image.width || again.height != image.height || again.rgba != image.rgba)
    return "a PNG changed through encode and decode";
  return "";
}

std::string checkWav(const std::vector<std::uint8_t>& bytes) {
  const std::string name = "fuzz.wav";
  audio::Sample sample;
  sample.channels = kUntouched;
  std::string error;
  if (!audio::parseWav(bytes, name, &sample, &error)) {
    if (error.rfind(name + ": ", 0) != 0)
      return "a refused WAV's message does not name it: " + error;
    if (sample.channels != kUntouched || !sample.data.empty())
      return "a refused WAV changed the sample";
    return "";
  }
  if (sample.channels != 1 && sample.channels != 2)
    return "a WAV of " + std::to_string(sample.channels) + " channels";
  if (sample.frames < 0 || sample.data.size() != static_cast<std::size_t>(sample.frames) *
                                                     static_cast<std::size_t>(sample.channels))
    return "a WAV's data does not match its frames";
  return "";
}

// An Ogg file is refused (most changed bytes break a page's checksum) or decodes to a
// consistent sample.
std::string checkOgg(const std::vector<std::uint8_t>& bytes) {
  const std::string name = "fuzz.ogg";
  audio::Sample sample;
  sample.channels = kUntouched;
  std::string error;
  if (!audio::parseOgg(bytes, name, &sample, &error)) {
    if (error.rfind(name + ": ", 0) != 0)
      return "a refused Ogg file's message does not name it: " + error;
    if (sample.channels != kUntouched || !sample.data.empty())
      return "a refused Ogg file changed the sample";
    return "";
  }
  if (sample.channels != 1 && sample.channels != 2)
    return "an Ogg file of " + std::to_string(sample.channels) + " channels";
  if (sample.frames <= 0 || sample.data.size() != static_cast<std::size_t>(sample.frames) *
                                                      static_cast<std::size_t>(sample.channels))
    return "an Ogg file's data does not match its frames";
  return "";
}

}  // namespace

std::string fuzzAssets(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return "";
  const std::vector<std::uint8_t> file(data + 1, data + size);
  // The first byte picks the reader: even a PNG, 1 (mod 4) a WAV, 3 (mod 4) an Ogg file.
  if ((data[0] & 1) == 0) return checkPng(file);
  return (data[0] & 3) == 1 ? checkWav(file) : checkOgg(file);
}

}  // namespace fuzzing
