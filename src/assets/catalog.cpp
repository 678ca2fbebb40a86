/*
 * Expands each .inc list into a constant table, one row per entry in list order, so an enum value
 * from the header, built from the same list, is also its row's index. The accessors hand out
 * references or pointers into these static tables, which callers never free.
 */
#include "assets/catalog.h"

namespace assets {
namespace {

constexpr ObjKind Dynamic = ObjKind::Dynamic;
constexpr ObjKind Strip = ObjKind::Strip;
constexpr ObjKind Link = ObjKind::Link;

constexpr ObjectInfo kObjects[] = {
#define OBJECT(name, picture, layer, visible, kind) {#name, picture, layer, visible, kind},
#include "assets/objects.inc"
#undef OBJECT
};
static_assert(sizeof(kObjects) / sizeof(kObjects[0]) == kObjectCount);

constexpr PictureSpec kPictures[] = {
#define PICTURE(name, w, h, frames, ox, oy) {#name, w, h, frames, ox, oy},
#include "assets/pictures.inc"
#undef PICTURE
};

constexpr const char* kSounds[] = {
#define SOUND(name) #name,
#define VOICE(name) #name,
#include "assets/sounds.inc"
#undef VOICE
#undef SOUND
};

// Runs parallel to kSounds: both macros must yield one element here and there, or every later
// index would shift.
constexpr bool kVoices[] = {
#define SOUND(name) false,
#define VOICE(name) true,
#include "assets/sounds.inc"
#undef VOICE
#undef SOUND
};

constexpr Placement kPlacements[] = {
#define PLACE(type, x, y, xs, ys) {Obj::type, x, y, xs, ys},
#include "assets/layout.inc"
#undef PLACE
};

}  // namespace

const ObjectInfo& objectInfo(Obj o) {
  // Unchecked: Obj::Count is already one past the last row.
  return kObjects[static_cast<int>(o)];
}

const PictureSpec* pictureSpecs(int* count) {
  *count = static_cast<int>(sizeof(kPictures) / sizeof(kPictures[0]));
  return kPictures;
}

const char* const* soundNames(int* count) {
  *count = static_cast<int>(sizeof(kSounds) / sizeof(kSounds[0]));
  return kSounds;
}

bool soundIsVoice(int index) {
  // The range test comes first, so -1 or the sound count gives false without reading the table.
  return index >= 0 && index < static_cast<int>(sizeof(kVoices) / sizeof(kVoices[0])) &&
         kVoices[index];
}

const Placement* placements(int* count) {
  *count = static_cast<int>(sizeof(kPlacements) / sizeof(kPlacements[0]));
  return kPlacements;
}

}  // namespace assets
