// The catalogue of the game's assets and scene: every object type, picture and sound by the
// system's names, and the instances placed in the scene.
#pragma once

#include <cstdint>

#include "engine/types.h"

namespace assets {

// Object types, numbered in the order of objects.inc.
enum class Obj : eng::TypeId {
#define OBJECT(name, picture, layer, visible, kind) name,
#include "assets/objects.inc"
#undef OBJECT
  Count
};

// Pictures, numbered in the order of pictures.inc (the PictureTable is built in that order).
enum class Pic : eng::PictureId {
#define PICTURE(name, w, h, frames, ox, oy) name,
#include "assets/pictures.inc"
#undef PICTURE
  Count
};

// Sounds, numbered in the order of sounds.inc (the sound list is handed on in that order).
enum class Snd : eng::SoundId {
#define SOUND(name) name,
#define VOICE(name) name,
#include "assets/sounds.inc"
#undef VOICE
#undef SOUND
  Count
};

inline constexpr eng::PictureId pic(Pic p) {
  return static_cast<eng::PictureId>(p);
}
inline constexpr eng::SoundId snd(Snd s) {
  return static_cast<eng::SoundId>(s);
}
inline constexpr Snd offset(Snd first, int n) {
  return static_cast<Snd>(static_cast<int>(first) + n);
}

enum class ObjKind : std::uint8_t { Dynamic, Strip, Link };

struct ObjectInfo {
  const char* name;
  const char* picture;  // "" for none
  int layer;
  bool visible;
  ObjKind kind;
};

struct PictureSpec {
  const char* name;
  int width, height, frames;
  double originX, originY;
};

struct Placement {
  Obj type;
  double x, y, xscale, yscale;
};

inline constexpr eng::TypeId id(Obj o) {
  return static_cast<eng::TypeId>(o);
}
inline constexpr Obj obj(eng::TypeId t) {
  return static_cast<Obj>(t);
}
// The type `n` places after `first` (for types listed in a row, such as the 24 pads).
inline constexpr Obj offset(Obj first, int n) {
  return static_cast<Obj>(static_cast<int>(first) + n);
}

inline constexpr int kObjectCount = static_cast<int>(Obj::Count);

const ObjectInfo& objectInfo(Obj o);
const PictureSpec* pictureSpecs(int* count);
const char* const* soundNames(int* count);
// Sound `index` of soundNames() is a VOICE of sounds.inc: the mixer plays it from its recipe
// (assets/pad_voices.h) and it has no file.
bool soundIsVoice(int index);
const Placement* placements(int* count);

inline constexpr int kSceneWidth = 614;
inline constexpr int kSceneHeight = 1000;
inline constexpr const char* kSceneName = "R_nay";
inline constexpr const char* kBackgroundPicture = "S_background";
inline constexpr const char* kFontPicture = "S_font0";  // font 0: the digits 0 to 9

}  // namespace assets
