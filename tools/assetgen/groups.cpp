#include "recipes.h"

namespace assetgen {

std::vector<PictureGroup> allPictureGroups() {
  return {playfieldPictures(), recorderPictures(), shoutPictures(),
          loopPanelPictures(), titlePictures(),    commonPictures()};
}

// The slowest groups first, so that the threads finish together.
std::vector<SoundGroup> allSoundGroups() {
  return {loopSounds(), padSounds(), musicSounds(), shoutSounds(), cueSounds()};
}

}  // namespace assetgen
