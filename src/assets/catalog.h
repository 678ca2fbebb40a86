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

inline constexpr eng::TypeId id(Obj o) { return static_cast<eng::TypeId>(o); }
inline constexpr Obj obj(eng::TypeId t) { return static_cast<Obj>(t); }
// The type `n` places after `first` (for types listed in a row, such as the 24 pads).
inline constexpr Obj offset(Obj first, int n) {
  return static_cast<Obj>(static_cast<int>(first) + n);
}

inline constexpr int kObjectCount = static_cast<int>(Obj::Count);

const ObjectInfo& objectInfo(Obj o);
const PictureSpec* pictureSpecs(int* count);
const char* const* soundNames(int* count);
const Placement* placements(int* count);

inline constexpr int kSceneWidth = 614;
inline constexpr int kSceneHeight = 1000;
inline constexpr const char* kSceneName = "R_nay";
inline constexpr const char* kBackgroundPicture = "S_background";
inline constexpr const char* kFontPicture = "S_font0";  // font 0: the digits 0 to 9

}  // namespace assets
