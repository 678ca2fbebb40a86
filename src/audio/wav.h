// WAV files: 48 kHz 16-bit PCM, the only format the game ships and renders. Reading refuses
// anything else with a message; writing produces interleaved stereo.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace audio {

inline constexpr int kSampleRate = 48000;

// Interleaved int16 frames; `data` holds channels * frames values.
struct Sample {
  int channels = 0;
  int frames = 0;
  std::vector<std::int16_t> data;
};

// Reads `path` into `out`. On failure returns false, leaves `out` untouched and puts a message
// naming the file and the fault into `error` (if given).
bool readWav(const std::string& path, Sample* out, std::string* error);

// Parses a whole file already in memory; `name` only labels messages.
bool parseWav(const std::vector<std::uint8_t>& bytes, const std::string& name, Sample* out,
              std::string* error);

// Streams 48 kHz 16-bit stereo frames to a file; the header's sizes are filled in on close.
class WavWriter {
 public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter();  // closes, ignoring errors; call close() to see them

  bool open(const std::string& path, std::string* error);
  // Appends `frames` interleaved stereo frames (2 * frames values).
  bool write(const std::int16_t* interleaved, int frames, std::string* error);
  bool close(std::string* error);

  bool isOpen() const { return file_ != nullptr; }
  std::int64_t framesWritten() const { return frames_; }

 private:
  bool fail(const std::string& what, std::string* error);

  std::FILE* file_ = nullptr;
  std::string path_;
  std::int64_t frames_ = 0;
};

}  // namespace audio
