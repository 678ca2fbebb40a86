#include "sound_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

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

bool writePcm(const std::vector<short>& pcm, const std::string& path, std::string* error) {
  SF_INFO info{};
  info.samplerate = kSampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return fail(path, sf_strerror(nullptr), error);
  const auto frames = static_cast<sf_count_t>(pcm.size());
  const sf_count_t written = sf_write_short(file, pcm.data(), frames);
  const std::string why = sf_strerror(file);
  const int closed = sf_close(file);
  if (written != frames) return fail(path, "short write: " + why, error);
  if (closed != 0) return fail(path, sf_error_number(closed), error);
  return true;
}

}  // namespace

bool writeSound(const Samples& samples, double peakDb, const std::string& path,
                std::string* error) {
  if (peakDb > kMaxPeakDb) return fail(path, "peak level above -1 dBFS requested", error);
  if (samples.empty()) return fail(path, "no samples rendered", error);
  const double peak = peakOf(samples);
  if (peak < 0.0) return fail(path, "rendered samples are not finite", error);
  if (peak < 1e-6) return fail(path, "rendered sound is silent", error);
  const double gain = 32767.0 * std::pow(10.0, peakDb / 20.0) / peak;
  return writePcm(toPcm(samples, gain), path, error);
}

}  // namespace assetgen
