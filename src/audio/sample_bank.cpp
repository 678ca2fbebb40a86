#include "audio/sample_bank.h"

#include <utility>

#include "audio/ogg_reader.h"

namespace audio {

bool SampleBank::load(const std::string& dir, const std::vector<std::string>& names,
                      std::string* error, SoundFiles files) {
  const bool ogg = files == SoundFiles::Ogg;
  std::vector<Sample> loaded(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string path = dir + "/sounds/" + names[i] + (ogg ? ".ogg" : ".wav");
    if (!(ogg ? readOgg(path, &loaded[i], error) : readWav(path, &loaded[i], error))) return false;
  }
  samples_ = std::move(loaded);
  return true;
}

eng::SoundId SampleBank::add(Sample sample) {
  samples_.push_back(std::move(sample));
  return static_cast<eng::SoundId>(samples_.size() - 1);
}

void SampleBank::resize(int count) {
  samples_.assign(static_cast<std::size_t>(count > 0 ? count : 0), Sample{});
}

bool SampleBank::put(eng::SoundId id, Sample sample) {
  if (!contains(id)) return false;
  samples_[static_cast<std::size_t>(id)] = std::move(sample);
  return true;
}

std::size_t SampleBank::bytes() const {
  std::size_t total = 0;
  for (const Sample& s : samples_) total += s.data.size() * sizeof(std::int16_t);
  return total;
}

}  // namespace audio
