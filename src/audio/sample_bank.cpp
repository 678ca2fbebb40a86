#include "audio/sample_bank.h"

#include <utility>

#include "assets/pad_voices.h"
#include "audio/ogg_reader.h"

namespace audio {

bool SampleBank::load(const std::string& dir, const std::vector<std::string>& names,
                      std::string* error, SoundFiles files) {
  const bool ogg = files == SoundFiles::Ogg;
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
  voices_.emplace_back();
  return static_cast<eng::SoundId>(samples_.size() - 1);
}

eng::SoundId SampleBank::addVoice(const BreathRecipe& recipe, int recipeIndex) {
  Sample length;
  length.channels = 1;
  length.frames = recipe.frames > 0 ? recipe.frames : 0;
  samples_.push_back(std::move(length));
  voices_.push_back(
      {std::make_shared<const BreathInstrument>(makeBreathInstrument(recipe)), recipeIndex});
  return static_cast<eng::SoundId>(samples_.size() - 1);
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
