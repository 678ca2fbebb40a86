// The twenty-four pads: four rows (a to d, one nay each) of six columns.
#pragma once

#include "assets/catalog.h"
#include "engine/types.h"

namespace game {

inline constexpr int kRows = 4;
inline constexpr int kColumns = 6;
inline constexpr int kPads = kRows * kColumns;

struct PadRow {
  char letter;  // 'a'..'d'
  assets::Obj nay;
  eng::Rgb pressRing;  // ring of a live press
  eng::Rgb holdRing;   // ring of a held note, and of every ring in playback
};

inline constexpr PadRow kPadRows[kRows] = {
    {'a', assets::Obj::O_nay_1, {255, 255, 0}, {255, 255, 0}},
    {'b', assets::Obj::O_nay_2, {255, 21, 21}, {255, 0, 0}},
    {'c', assets::Obj::O_nay_3, {0, 255, 0}, {0, 255, 0}},
    {'d', assets::Obj::O_nay_4, {0, 116, 232}, {0, 116, 232}},
};

// Pad p = row * 6 + column, in the order a1..a6, b1..b6, c1..c6, d1..d6.
inline constexpr int padRow(int p) { return p / kColumns; }
inline constexpr int padColumn(int p) { return p % kColumns; }
inline constexpr assets::Obj padType(int p) { return assets::offset(assets::Obj::O_click_a1, p); }
inline constexpr assets::Snd padSound(int p) { return assets::offset(assets::Snd::snd_a1, p); }
inline constexpr assets::Obj padOnDot(int p) {
  return assets::offset(assets::Obj::O_recording_dot_A1on, 3 * p);
}
inline constexpr assets::Obj padOffDot(int p) { return assets::offset(padOnDot(p), 1); }
inline constexpr assets::Obj padAnimDot(int p) { return assets::offset(padOnDot(p), 2); }

static_assert(padType(kPads - 1) == assets::Obj::O_click_d6);
static_assert(padSound(kPads - 1) == assets::Snd::snd_d6);
static_assert(padAnimDot(kPads - 1) == assets::Obj::O_recording_dot_D6anim);

}  // namespace game
