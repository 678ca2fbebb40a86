/*
 * Keeps two parallel arrays, samples and voices, in which a sound's id is its index in both. Every
 * change therefore touches both arrays at the same index, and a sampled sound has an empty voice
 * beside it. A bank is filled in one go by load, one sound at a time by add and addVoice, or by
 * resize followed by calls that replace the empty sounds in place.
 */
#include "audio/sample_bank.h"

#include <utility>

#include "assets/pad_voices.h"
#include "audio/ogg_reader.h"

namespace audio {

bool SampleBank::load(const std::string& dir, const std::vector<std::string>& names,
                      std::string* error, SoundFiles files) {
  const bool ogg = files == SoundFiles::Ogg;
  // Built aside and moved in only after the last name, so the early return on a bad file leaves
  // the present sounds alone.
  SampleBank loaded;
  for (const std::string& name : names) {
    if (const int recipe = assets::voiceRecipeIndex(name); recipe >= 0) {
      loaded.addVoice(assets::voiceRecipe(recipe), recipe);
      continue;
    }
    const std::string path = dir + "/sounds/" + name + (ogg ? ".ogg" : ".wav");
    Sample s;
    if (!(ogg ? readOgg(path, &s, error) : readWav(path, &s, error))) return false;
    loaded.add(std::move(s));
  }
  *this = std::move(loaded);
  return true;
}

eng::SoundId SampleBank::add(Sample sample) {
  samples_.push_back(std::move(sample));
  // The empty voice keeps the two arrays the same length, and makes instrument() return null for
  // this id.
  voices_.emplace_back();
  return static_cast<eng::SoundId>(samples_.size() - 1);
}

namespace {

// A synthesised voice's sample holds only its length.
Sample lengthOf(const BreathRecipe& recipe) {
  Sample length;
  length.channels = 1;
  // A negative frame count is stored as 0.
  length.frames = recipe.frames > 0 ? recipe.frames : 0;
  return length;
}

}  // namespace

eng::SoundId SampleBank::addVoice(const BreathRecipe& recipe, int recipeIndex) {
  samples_.push_back(lengthOf(recipe));
  voices_.push_back(
      {std::make_shared<const BreathInstrument>(makeBreathInstrument(recipe)), recipeIndex});
  return static_cast<eng::SoundId>(samples_.size() - 1);
}

void SampleBank::resize(int count) {
  const std::size_t n = static_cast<std::size_t>(count > 0 ? count : 0);
  samples_.assign(n, Sample{});
  voices_.assign(n, Voice{});
}

bool SampleBank::put(eng::SoundId id, Sample sample) {
  if (!contains(id)) return false;
  samples_[static_cast<std::size_t>(id)] = std::move(sample);
  // Clears any earlier voice; otherwise instrument() would still return it for an id that now
  // holds a sample.
  voices_[static_cast<std::size_t>(id)] = Voice{};
  return true;
}

bool SampleBank::putVoice(eng::SoundId id, const BreathRecipe& recipe, int recipeIndex) {
  if (!contains(id)) return false;
  samples_[static_cast<std::size_t>(id)] = lengthOf(recipe);
  voices_[static_cast<std::size_t>(id)] = {
      std::make_shared<const BreathInstrument>(makeBreathInstrument(recipe)), recipeIndex};
  return true;
}

int SampleBank::putCatalogueVoices(const std::vector<std::string>& names) {
  int put = 0;
  // Stops at the shorter of the two: with five names and a bank of three, only ids 0 to 2 are
  // looked at.
  for (std::size_t i = 0; i < names.size() && static_cast<int>(i) < size(); ++i) {
    const int recipe = assets::voiceRecipeIndex(names[i]);
    if (recipe >= 0 &&
        putVoice(static_cast<eng::SoundId>(i), assets::voiceRecipe(recipe), recipe)) {
      ++put;
    }
  }
  return put;
}

std::size_t SampleBank::bytes() const {
  std::size_t total = 0;
  for (const Sample& s : samples_) total += s.data.size() * sizeof(std::int16_t);
  for (const Voice& v : voices_) {
    if (v.instrument) total += v.instrument->table.size() * sizeof(v.instrument->table[0]);
  }
  return total;
}

}  // namespace audio
