#include "recipes.h"
#include "shout_voices.h"
#include "speech.h"

namespace assetgen {

std::vector<PictureGroup> allPictureGroups() {
  return {playfieldPictures(), recorderPictures(), shoutPictures(),
          loopPanelPictures(), titlePictures(),    commonPictures()};
}

// The slowest groups first, so that the threads finish together.
std::vector<SoundGroup> allSoundGroups() {
  return {loopSounds(), musicSounds(), shoutSounds(), cueSounds()};
}

std::vector<Utterance> spokenLines() {
  std::vector<Utterance> lines = shoutLines();
  for (Utterance& u : countInLines()) lines.push_back(std::move(u));
  return lines;
}

}  // namespace assetgen
