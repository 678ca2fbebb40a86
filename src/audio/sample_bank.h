// Every sound by SoundId, in the order of the names the bank was loaded with: a sample (int16,
// to keep the whole game's memory small), or a voice the mixer synthesises from a recipe as it
// plays (breath_instrument.h), whose sample then holds only its length.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "audio/breath_instrument.h"
#include "audio/wav.h"
#include "engine/types.h"

namespace audio {

// Which of the two copies of each sound a bank reads: the WAV files, or the Ogg Vorbis files
// the browser build ships (decoded on load).
enum class SoundFiles { Wav, Ogg };

class SampleBank {
 public:
  // For every name: the voice the catalogue of synthesised voices has for it (assets/
  // pad_voices.h), else dir/sounds/<name>.wav (or .ogg); replaces what the bank held. Stops at
  // the first file that is missing or unreadable, with a message naming it; the bank is then
  // left as it was.
  bool load(const std::string& dir, const std::vector<std::string>& names, std::string* error,
            SoundFiles files = SoundFiles::Wav);

  // Appends a sample made in memory; returns its id.
  eng::SoundId add(Sample sample);
  // Appends a synthesised voice; `recipeIndex` is the recipe's number in the catalogue of
  // voices, so that another bank can be made with the same voice (the browser's audio thread
  // builds its own); -1 for a recipe from elsewhere. Returns its id.
  eng::SoundId addVoice(const BreathRecipe& recipe, int recipeIndex = -1);
  // Makes the bank `count` empty sounds, each filled later with put() or putVoice() (a bank
  // whose sounds arrive one by one, or only as they are needed). A mixer made on it keeps
  // working as they come, provided none is filled while a voice plays it.
  void resize(int count);
  // Puts `sample` (or a synthesised voice, as addVoice makes it) in place of sound `id`; false
  // for an id outside the bank.
  bool put(eng::SoundId id, Sample sample);
  bool putVoice(eng::SoundId id, const BreathRecipe& recipe, int recipeIndex = -1);
  // Puts the catalogue's voice (assets/pad_voices.h) in place of every sound of `names` (the
  // bank's order) that has one: the sounds no file fills. Returns how many.
  int putCatalogueVoices(const std::vector<std::string>& names);

  int size() const { return static_cast<int>(samples_.size()); }
  bool contains(eng::SoundId id) const { return id >= 0 && id < size(); }
  const Sample& sample(eng::SoundId id) const { return samples_[static_cast<std::size_t>(id)]; }
  // The voice of a synthesised sound, null for a sample.
  const BreathInstrument* instrument(eng::SoundId id) const {
    return voices_[static_cast<std::size_t>(id)].instrument.get();
  }
  int recipeIndex(eng::SoundId id) const { return voices_[static_cast<std::size_t>(id)].recipe; }
  std::size_t bytes() const;  // memory held by the samples and the voices' tables

 private:
  struct Voice {
    std::shared_ptr<const BreathInstrument> instrument;
    int recipe = -1;
  };
  std::vector<Sample> samples_;
  std::vector<Voice> voices_;  // one per sound, empty for a sample
};

}  // namespace audio
