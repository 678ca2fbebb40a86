#include "audio/ogg_reader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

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

struct Closer {
  void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

struct Trim {
  bool given = false;
  long pad = 0;
  long frames = 0;
  long join = 0;
};

// The "nay-pad=P frames=N [join=J]" comment, if the file has one (libsndfile files it as
// COMMENT=...).
bool readTrim(stb_vorbis* v, Trim* trim) {
  const stb_vorbis_comment c = stb_vorbis_get_comment(v);
  for (int i = 0; i < c.comment_list_length; ++i) {
    const char* entry = std::strstr(c.comment_list[i], "nay-pad=");
    if (entry == nullptr) continue;
    long pad = -1, frames = -1, join = 0;
    const int got = std::sscanf(entry, "nay-pad=%ld frames=%ld join=%ld", &pad, &frames, &join);
    if (got < 2 || pad < 0 || frames <= 0 || join < 0 || join > pad || join > frames) {
      return false;
    }
    *trim = {true, pad, frames, join};
  }
  return true;
}

// Blends the last `join` frames of the sound (from `first` in `all`) into the `join` frames
// just before it, which hold the codec's rendering of that same end leading into the sound's
// first frame: the last frame becomes the lead-in's last. Integer steps, so that every
// platform decodes the same samples.
void joinEndToStart(std::vector<std::int16_t>* all, long first, long frames, long join,
                    int channels) {
  for (long k = 0; k < join; ++k) {
    const long weight = k + 1;  // of the lead-in, out of `join`
    for (int c = 0; c < channels; ++c) {
      const auto at = [&](long frame) { return static_cast<std::size_t>(frame * channels + c); };
      const long own = (*all)[at(first + frames - join + k)];
      const long lead = (*all)[at(first - join + k)];
      const long sum = own * (join - weight) + lead * weight;
      const long half = join / 2;
      const long mixed = sum >= 0 ? (sum + half) / join : -((-sum + half) / join);
      (*all)[at(first + frames - join + k)] = static_cast<std::int16_t>(mixed);
    }
  }
}

}  // namespace

bool parseOgg(const std::vector<std::uint8_t>& bytes, const std::string& name, Sample* out,
              std::string* error) {
  std::string why;
  if (!checkOggPages(bytes.data(), bytes.size(), &why)) return refuse(name, why, error);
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
  Trim trim;
  if (!readTrim(v.get(), &trim)) return refuse(name, "unreadable nay-pad comment", error);

  const int channels = info.channels;
  std::vector<std::int16_t> all;
  all.reserve(static_cast<std::size_t>(stb_vorbis_stream_length_in_samples(v.get())) *
              static_cast<std::size_t>(channels));
  std::vector<std::int16_t> chunk(static_cast<std::size_t>(4096 * channels));
  for (;;) {
    const int got = stb_vorbis_get_samples_short_interleaved(v.get(), channels, chunk.data(),
                                                             static_cast<int>(chunk.size()));
    if (got <= 0) break;
    all.insert(all.end(), chunk.begin(), chunk.begin() + got * channels);
  }
  if (stb_vorbis_get_error(v.get()) != VORBIS__no_error) {
    return refuse(name, "damaged Vorbis data", error);
  }
  const auto decoded = static_cast<long>(all.size() / static_cast<std::size_t>(channels));
  long first = 0, frames = decoded;
  if (trim.given) {
    if (decoded != trim.frames + 2 * trim.pad) {
      return refuse(name,
                    "decodes to " + std::to_string(decoded) + " frames, not " +
                        std::to_string(trim.frames + 2 * trim.pad),
                    error);
    }
    first = trim.pad;
    frames = trim.frames;
    joinEndToStart(&all, first, frames, trim.join, channels);
  }
  if (frames <= 0) return refuse(name, "no frames", error);
  if (frames > std::numeric_limits<int>::max() / channels) return refuse(name, "too long", error);
  Sample s;
  s.channels = channels;
  s.frames = static_cast<int>(frames);
  const auto begin = all.begin() + first * channels;
  s.data.assign(begin, begin + frames * channels);
  *out = std::move(s);
  return true;
}

bool readOgg(const std::string& path, Sample* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return refuse(path, "cannot open", error);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  if (in.bad()) return refuse(path, "cannot read", error);
  return parseOgg(bytes, path, out, error);
}

}  // namespace audio
