// Small samples made in memory, a scratch folder, and shortcuts for driving a mixer.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "audio/mixer.h"
#include "audio/wav.h"
#include "engine/audio_backend.h"

namespace audio_test {

// The data holds frames * channels interleaved values: 300 frames in stereo make 600.
inline audio::Sample constantSample(int frames, std::int16_t value, int channels = 1) {
  audio::Sample s;
  s.channels = channels;
  s.frames = frames;
  s.data.assign(static_cast<std::size_t>(frames * channels), value);
  return s;
}

// Frame i holds f(i) in every channel.
template <typename F>
audio::Sample makeSample(int frames, F f, int channels = 1) {
  audio::Sample s;
  s.channels = channels;
  s.frames = frames;
  for (int i = 0; i < frames; ++i) {
    // Calls f once per channel, so an f that keeps state, such as a noise generator, moves on
    // twice per stereo frame. The cast doesn't clamp: results must already fit int16.
    for (int c = 0; c < channels; ++c) s.data.push_back(static_cast<std::int16_t>(f(i)));
  }
  return s;
}

inline audio::Sample sineSample(int frames, double amplitude, double periodFrames) {
  return makeSample(frames, [&](int i) {
    // Rounds to the nearest integer, where makeSample's cast alone would cut towards zero. The
    // wave starts at 0 and peaks a quarter period in, at frame 25 for a period of 100.
    return std::lround(amplitude * std::sin(2.0 * 3.14159265358979 * i / periodFrames));
  });
}

// What a lone voice at gain g makes of an int16 value, before any limiting.
inline float expectedOut(double value, double gain = 1.0) {
  // Works in double and narrows once at the end: 8192 at gain 0.5 gives 0.125 times the master
  // gain.
  return static_cast<float>(value / 32768.0 * gain * audio::Mixer::kMasterGain);
}

inline eng::AudioCommand playCmd(eng::SoundId sound, int priority = 0, bool loop = false,
                                 std::uint32_t epoch = 0) {
  eng::AudioCommand c;
  c.kind = eng::AudioCommand::Kind::Play;
  c.sound = sound;
  // Priorities outside 0 to 255 would wrap here.
  c.priority = static_cast<std::uint8_t>(priority);
  c.loop = loop;
  c.epoch = epoch;
  return c;
}

inline eng::AudioCommand stopCmd(eng::SoundId sound) {
  eng::AudioCommand c;
  c.kind = eng::AudioCommand::Kind::Stop;
  c.sound = sound;
  return c;
}

inline eng::AudioCommand stopAllCmd() {
  eng::AudioCommand c;
  c.kind = eng::AudioCommand::Kind::StopAll;
  return c;
}

inline eng::AudioCommand gainCmd(eng::SoundId sound, float gain) {
  eng::AudioCommand c;
  c.kind = eng::AudioCommand::Kind::SetGain;
  c.sound = sound;
  c.gain = gain;
  return c;
}

inline eng::AudioCommand rampCmd(eng::SoundId sound, float gain, int ms) {
  eng::AudioCommand c;
  c.kind = eng::AudioCommand::Kind::RampGain;
  c.sound = sound;
  c.gain = gain;
  c.ms = ms;
  return c;
}

// Every waiting end notice as {sound, epoch}.
using Notices = std::vector<std::pair<eng::SoundId, std::uint32_t>>;
// Empties the queue, so a second call returns just what has arrived since the first.
inline Notices drain(audio::Mixer& m) {
  Notices out;
  eng::EndNotice n;
  while (m.receive(n)) out.emplace_back(n.sound, n.epoch);
  return out;
}

// Moves the mixer on by `frames`. The result is interleaved stereo: frame i has its left value at
// 2 * i and its right at 2 * i + 1.
inline std::vector<float> render(audio::Mixer& m, int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  m.render(out.data(), frames);
  return out;
}

// A fresh folder under the system's temporary directory, removed afterwards.
class TempDir {
 public:
  TempDir() {
    // Null when no test is running, so a TempDir must be made inside a test, not as a static
    // object.
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "nay_audio_" + std::to_string(::getpid()) + "_" + info->test_suite_name() +
                       "_" + info->name();
    // Parameterised tests have slashes in their names, which would otherwise nest folders.
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    path_ = std::filesystem::temp_directory_path() / name;
    // Clears what an earlier run with the same process id left. Two TempDirs in one test share
    // this path, so the second would wipe the first.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace audio_test
