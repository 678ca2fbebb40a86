#include "sound_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/ogg_pages.h"

namespace assetgen {
namespace {

bool fail(const std::string& path, const std::string& what, std::string* error) {
  *error = path + ": " + what;
  return false;
}

// The loudest magnitude, or -1 if any sample is not a finite number.
double peakOf(const Samples& samples) {
  double peak = 0.0;
  for (const float s : samples) {
    if (!std::isfinite(s)) return -1.0;
    peak = std::max(peak, static_cast<double>(std::fabs(s)));
  }
  return peak;
}

std::vector<short> toPcm(const Samples& samples, double gain) {
  std::vector<short> pcm(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    pcm[i] = static_cast<short>(std::lround(static_cast<double>(samples[i]) * gain));
  }
  return pcm;
}

// Opens `path` for writing mono 48 kHz audio in `format`.
SNDFILE* openForWriting(const std::string& path, int format, std::string* error) {
  SF_INFO info{};
  info.samplerate = kSampleRate;
  info.channels = 1;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) fail(path, sf_strerror(nullptr), error);
  return file;
}

// Writes every frame and closes `file`, whatever happens.
bool finish(SNDFILE* file, const std::vector<short>& pcm, const std::string& path,
            std::string* error) {
  const auto frames = static_cast<sf_count_t>(pcm.size());
  const sf_count_t written = sf_write_short(file, pcm.data(), frames);
  const std::string why = sf_strerror(file);
  const int closed = sf_close(file);
  if (written != frames) return fail(path, "short write: " + why, error);
  if (closed != 0) return fail(path, sf_error_number(closed), error);
  return true;
}

bool writeWav(const std::vector<short>& pcm, const std::string& path, std::string* error) {
  SNDFILE* file = openForWriting(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, error);
  return file != nullptr && finish(file, pcm, path, error);
}

// The comment that tells the reader how to cut the sound out of the padded frames again:
// "nay-pad=<frames before and after> frames=<the sound's frames>", and for a loop
// " join=<frames>" to blend its end into the lead-in (no more than the sound holds).
std::string layoutComment(std::size_t frames, const OggCopy& ogg) {
  std::string c = "nay-pad=" + std::to_string(kOggPadFrames) + " frames=" + std::to_string(frames);
  if (ogg.loops) c += " join=" + std::to_string(std::min<std::size_t>(kOggJoinFrames, frames));
  return c;
}

// The encoder numbers each stream at random; the file at `path` gets a serial of its own name
// instead, so that the same sound always makes the same bytes (and a player's cache keeps it
// across an update that did not change it).
bool fixSerial(const std::string& path, std::string* error) {
  std::vector<std::uint8_t> bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) return fail(path, "cannot read back", error);
  }
  std::uint32_t serial = 2166136261u;  // FNV-1a of the file's name
  for (const char c : path.substr(path.find_last_of('/') + 1)) {
    serial = (serial ^ static_cast<std::uint8_t>(c)) * 16777619u;
  }
  std::string why;
  if (!audio::setOggSerial(bytes.data(), bytes.size(), serial, &why)) return fail(path, why, error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) return fail(path, "cannot write back", error);
  return true;
}

bool writeOgg(const std::vector<short>& pcm, const OggCopy& ogg, const std::string& path,
              std::string* error) {
  SNDFILE* file = openForWriting(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, error);
  if (file == nullptr) return false;
  const std::string comment = layoutComment(pcm.size(), ogg);
  double quality = ogg.quality;
  if (sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality) != SF_TRUE ||
      sf_set_string(file, SF_STR_COMMENT, comment.c_str()) != 0) {
    const std::string why = sf_strerror(file);
    sf_close(file);
    return fail(path, "cannot set up the Vorbis encoder: " + why, error);
  }
  return finish(file, paddedForOgg(pcm, ogg.loops), path, error) && fixSerial(path, error);
}

std::string oggPath(const std::string& wavPath) {
  const std::string::size_type dot = wavPath.rfind('.');
  return (dot == std::string::npos ? wavPath : wavPath.substr(0, dot)) + ".ogg";
}

}  // namespace

double oggQuality(Loudness level) {
  switch (level) {
    case Loudness::Backing:
      return 0.3;
    case Loudness::Foreground:
    case Loudness::Music:
    case Loudness::CountIn:
    case Loudness::Alert:
    case Loudness::Cue:
      return 0.4;
  }
  return 0.4;
}

std::vector<short> paddedForOgg(const std::vector<short>& pcm, bool loops) {
  const std::size_t n = pcm.size();
  const auto pad = static_cast<std::size_t>(kOggPadFrames);
  std::vector<short> out(n + 2 * pad, 0);
  std::copy(pcm.begin(), pcm.end(), out.begin() + static_cast<std::ptrdiff_t>(pad));
  if (loops && n > 0) {
    for (std::size_t i = 0; i < pad; ++i) {
      out[pad - 1 - i] = pcm[n - 1 - i % n];  // the end, as heard just before the wrap
      out[pad + n + i] = pcm[i % n];          // the start, as heard just after it
    }
  }
  return out;
}

bool writeSound(const Samples& samples, double peakDb, const std::string& path, const OggCopy& ogg,
                std::string* error) {
  if (peakDb > kMaxPeakDb) return fail(path, "peak level above -1 dBFS requested", error);
  if (samples.empty()) return fail(path, "no samples rendered", error);
  const double peak = peakOf(samples);
  if (peak < 0.0) return fail(path, "rendered samples are not finite", error);
  if (peak < 1e-6) return fail(path, "rendered sound is silent", error);
  const double gain = 32767.0 * std::pow(10.0, peakDb / 20.0) / peak;
  const std::vector<short> pcm = toPcm(samples, gain);
  return writeWav(pcm, path, error) && writeOgg(pcm, ogg, oggPath(path), error);
}

}  // namespace assetgen
