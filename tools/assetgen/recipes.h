// The generator's building blocks: a recipe paints one picture or renders one sound, and
// recipes come in groups, one source file per group, so that a group can be replaced alone.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

inline constexpr int kSampleRate = 48000;

// One frame of a picture strip; the painter draws it in frame space (0..width, 0..height).
struct Frame {
  int width = 0;
  int height = 0;
  int index = 0;
  int count = 1;
};

using Painter = std::function<void(cairo_t*, const Frame&)>;

struct PictureRecipe {
  std::string name;
  Painter paint;
};

struct PictureGroup {
  std::string name;
  std::vector<PictureRecipe> recipes;
};

// Mono samples at kSampleRate, at any level; the loudness step (loudness.h) brings each sound
// to its class's loudness, so a renderer only has to get the shape right.
using Samples = std::vector<float>;

// What a sound is heard as, which sets its loudness (the plan in src/assets/loudness.md).
enum class Loudness { Backing, Foreground, Music, CountIn, Alert, Cue };

struct SoundRecipe {
  std::string name;
  std::function<Samples()> render;
  Loudness level = Loudness::Foreground;
};

struct SoundGroup {
  std::string name;
  std::vector<SoundRecipe> recipes;
};

// Picture groups, by screen area.
PictureGroup playfieldPictures();
PictureGroup recorderPictures();
PictureGroup shoutPictures();
PictureGroup loopPanelPictures();
PictureGroup titlePictures();
PictureGroup commonPictures();

// Sound groups (the pads are not among them: the mixer plays them from their recipes,
// assets/pad_voices.h).
SoundGroup loopSounds();
SoundGroup shoutSounds();
SoundGroup cueSounds();
SoundGroup musicSounds();

std::vector<PictureGroup> allPictureGroups();
std::vector<SoundGroup> allSoundGroups();

// The app icons, which are not part of the catalogue: the window's 256 px one, the sizes a
// phone's home screen and install prompt ask for, and a maskable one for launchers that cut
// their own shape (circle, squircle): its background runs to the edges and its art keeps
// within the central circle of kMaskableSafeShare of the side.
struct AppIcon {
  const char* file;  // under the output folder
  int size;
  bool maskable;
};
inline constexpr AppIcon kAppIcons[] = {{"icon.png", 256, false},
                                        {"icon-192.png", 192, false},
                                        {"icon-512.png", 512, false},
                                        {"icon-maskable-512.png", 512, true}};
inline constexpr double kMaskableSafeShare = 0.8;
void paintAppIcon(cairo_t* cr, const Frame& frame, bool maskable);

}  // namespace assetgen
