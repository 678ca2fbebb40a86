/*
 * Turns Ogg Vorbis bytes into a Sample by passing them through a row of gates: the page check,
 * opening the decoder, rate and channels, the layout comment, the decode loop, then cutSound,
 * which gives the frames that are kept. A gate that fails returns through refuse, and the caller's
 * sample and layout are written only after the last one. readOgg gathers a file's bytes and hands
 * them to parseOgg with the path as the name.
 */
#include "audio/ogg_reader.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <utility>

#include "audio/ogg_pages.h"

#define STB_VORBIS_HEADER_ONLY 1
#define STB_VORBIS_NO_STDIO 1
#include <stb_vorbis.h>

namespace audio {
namespace {

bool refuse(const std::string& name, const std::string& what, std::string* error) {
  if (error != nullptr) *error = name + ": " + what;
  return false;
}

// Lets a unique_ptr own the decoder, so each early return in parseOgg closes it. A unique_ptr does
// not call its deleter on null, so a failed open closes nothing.
struct Closer {
  void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

// The layout the file's comments give (ogg_layout.h).
bool readLayouts(stb_vorbis* v, OggLayout* layout) {
  // The struct is a copy, but its strings belong to the decoder and last only until it is closed.
  const stb_vorbis_comment c = stb_vorbis_get_comment(v);
  for (int i = 0; i < c.comment_list_length; ++i) {
    if (!readLayout(c.comment_list[i], layout)) return false;
  }
  return true;
}

}  // namespace

bool parseOgg(const std::vector<std::uint8_t>& bytes, const std::string& name, Sample* out,
              std::string* error, OggLayout* layoutOut) {
  std::string why;
  if (!checkOggPages(bytes.data(), bytes.size(), &why)) return refuse(name, why, error);
  // The decoder takes the length as an int; this keeps the cast below from changing the value.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return refuse(name, "too large", error);
  }
  int code = 0;
  const std::unique_ptr<stb_vorbis, Closer> v(
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr));
  if (!v) return refuse(name, "not a Vorbis stream (error " + std::to_string(code) + ")", error);
  const stb_vorbis_info info = stb_vorbis_get_info(v.get());
  if (info.sample_rate != static_cast<unsigned>(kSampleRate)) {
    return refuse(name, std::to_string(info.sample_rate) + " Hz, not 48000 Hz", error);
  }
  if (info.channels != 1 && info.channels != 2) {
    return refuse(name, std::to_string(info.channels) + " channels, not 1 or 2", error);
  }
  OggLayout layout;
  if (!readLayouts(v.get(), &layout)) return refuse(name, "unreadable nay-pad comment", error);

  const int channels = info.channels;
  std::vector<std::int16_t> all;
  // Only saves regrowth: the loop goes by what the decoder returns. Ten seconds of stereo reserve
  // 480000 * 2 = 960000 values.
  all.reserve(static_cast<std::size_t>(stb_vorbis_stream_length_in_samples(v.get())) *
              static_cast<std::size_t>(channels));
  std::vector<std::int16_t> chunk(static_cast<std::size_t>(4096 * channels));
  for (;;) {
    // Takes the buffer's size in values but returns frames per channel: in stereo, a result of
    // 1000 means 2000 values to append.
    const int got = stb_vorbis_get_samples_short_interleaved(v.get(), channels, chunk.data(),
                                                             static_cast<int>(chunk.size()));
    // 0 can mean the end or a fault, so the decoder's error is read after the loop.
    if (got <= 0) break;
    all.insert(all.end(), chunk.begin(), chunk.begin() + got * channels);
  }
  if (stb_vorbis_get_error(v.get()) != VORBIS__no_error) {
    return refuse(name, "damaged Vorbis data", error);
  }
  std::vector<std::int16_t> sound;
  if (!cutSound(std::move(all), info.channels, layout, &sound, &why))
    return refuse(name, why, error);
  const auto frames = static_cast<long>(sound.size() / static_cast<std::size_t>(channels));
  if (frames <= 0) return refuse(name, "no frames", error);
  // Keeps channels * frames within an int: at most 1073741823 frames in stereo.
  if (frames > std::numeric_limits<int>::max() / channels) return refuse(name, "too long", error);
  Sample s;
  s.channels = channels;
  s.frames = static_cast<int>(frames);
  s.data = std::move(sound);
  *out = std::move(s);
  if (layoutOut != nullptr) *layoutOut = layout;
  return true;
}

bool readOgg(const std::string& path, Sample* out, std::string* error, OggLayout* layout) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return refuse(path, "cannot open", error);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  if (in.bad()) return refuse(path, "cannot read", error);
  return parseOgg(bytes, path, out, error, layout);
}

}  // namespace audio
