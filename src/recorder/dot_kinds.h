// The 85 dot kinds of the recording strip, in the kind-list order in which every operation that
// goes through all kinds takes them: 72 pad dots (on, off, anim for a1 to d6), 12 shout dots,
// then the end dot. The object types are listed in that order, so a kind is an index.
#pragma once

#include "assets/catalog.h"

namespace game {

inline constexpr int kPadDotKinds = 72;
inline constexpr int kShoutDotKinds = 12;
inline constexpr int kDotKinds = kPadDotKinds + kShoutDotKinds + 1;
inline constexpr int kEndDotIndex = kDotKinds - 1;

inline constexpr assets::Obj dotKind(int index) {
  return assets::offset(assets::Obj::O_recording_dot_A1on, index);
}

static_assert(dotKind(kPadDotKinds - 1) == assets::Obj::O_recording_dot_D6anim);
static_assert(dotKind(kPadDotKinds) == assets::Obj::O_recording_dot_za4rodeh);
static_assert(dotKind(kPadDotKinds + 4) == assets::Obj::O_recording_dot_yaslam1);
static_assert(dotKind(kPadDotKinds + 8) == assets::Obj::O_recording_dot_hala1);
static_assert(dotKind(kEndDotIndex) == assets::Obj::O_end_record_dot);

// The kind's place in the kind list, or -1 for a type that is no dot.
inline constexpr int dotIndex(eng::TypeId type) {
  const int i = static_cast<int>(type) - static_cast<int>(assets::id(dotKind(0)));
  return i >= 0 && i < kDotKinds ? i : -1;
}

// A pad dot's pad (0..23, a1..d6) and what it records.
enum class PadDotRole { On = 0, Off = 1, Anim = 2 };
inline constexpr int padOfDot(int index) {
  return index / 3;
}
inline constexpr PadDotRole roleOfDot(int index) {
  return static_cast<PadDotRole>(index % 3);
}

}  // namespace game
