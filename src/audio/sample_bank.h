// Every sound's sample, indexed by SoundId: the order of the names the bank was loaded with.
// Samples stay int16 to keep the whole game's memory small.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "audio/wav.h"
#include "engine/types.h"

namespace audio {

// Which of the two copies of each sound a bank reads: the WAV files, or the Ogg Vorbis files
// the browser build ships (decoded on load).
enum class SoundFiles { Wav, Ogg };

class SampleBank {
 public:
  // Loads dir/sounds/<name>.wav (or .ogg) for every name, replacing what the bank held. Stops
  // at the first file that is missing or unreadable, with a message naming it; the bank is
  // then left as it was.
  bool load(const std::string& dir, const std::vector<std::string>& names, std::string* error,
            SoundFiles files = SoundFiles::Wav);

  // Appends a sample made in memory; returns its id.
  eng::SoundId add(Sample sample);
  // Makes the bank `count` empty sounds, each filled later with put() (a bank whose sounds
  // arrive one by one, or only as they are needed). A mixer made on it keeps working as they
  // come, provided none is filled while a voice plays it.
  void resize(int count);
  // Puts `sample` in place of sound `id`; false for an id outside the bank.
  bool put(eng::SoundId id, Sample sample);

  int size() const { return static_cast<int>(samples_.size()); }
  bool contains(eng::SoundId id) const { return id >= 0 && id < size(); }
  const Sample& sample(eng::SoundId id) const { return samples_[static_cast<std::size_t>(id)]; }
  std::size_t bytes() const;  // memory held by the sample data

 private:
  std::vector<Sample> samples_;
};

}  // namespace audio
