// The six shout buttons: what each plays, drops and how long it stays lit.
#pragma once

#include "assets/catalog.h"

namespace game {

struct ShoutRow {
  assets::Obj type;
  assets::Pic picture;
  assets::Snd sound;  // the first of `variants` sounds listed in a row
  assets::Obj dot;    // the first of `variants` dot kinds listed in a row
  int variants;       // 4: drawn at each press; 1: always the same
  int priority;
  int litFrames;        // frame timer 0 count after a press or a replay
  bool soundBeforeDot;  // the drawn exclamations play first, the others drop first
};

inline constexpr int kShoutVariants = 4;

inline constexpr ShoutRow kShouts[] = {
    {assets::Obj::O_button_yaslam, assets::Pic::S_button_txt_yaslam, assets::Snd::snd_yaslam_1,
     assets::Obj::O_recording_dot_yaslam1, kShoutVariants, 10, 80, true},
    {assets::Obj::O_button_hala, assets::Pic::S_button_txt_hala, assets::Snd::snd_hala_1,
     assets::Obj::O_recording_dot_hala1, kShoutVariants, 10, 40, true},
    {assets::Obj::O_button_l7n1, assets::Pic::S_button_txt_l7n1, assets::Snd::snd_l7n1,
     assets::Obj::O_recording_dot_l7n1, 1, 1, 210, false},
    {assets::Obj::O_button_l7n2, assets::Pic::S_button_txt_l7n2, assets::Snd::snd_l7n2,
     assets::Obj::O_recording_dot_l7n2, 1, 1, 190, false},
    {assets::Obj::O_button_ta9feq, assets::Pic::S_button_txt_ta9feq, assets::Snd::snd_ta9feq,
     assets::Obj::O_recording_dot_ta9feq, 1, 1, 360, false},
    {assets::Obj::O_button_za4rodeh, assets::Pic::S_button_txt_za4rodeh, assets::Snd::snd_za4rodeh,
     assets::Obj::O_recording_dot_za4rodeh, 1, 1, 210, false},
};

// The variants' sounds and dot kinds must lie in a row in the catalogue.
static_assert(assets::offset(assets::Snd::snd_yaslam_1, 3) == assets::Snd::snd_yaslam_4);
static_assert(assets::offset(assets::Snd::snd_hala_1, 3) == assets::Snd::snd_hala_4);
static_assert(assets::offset(assets::Obj::O_recording_dot_yaslam1, 3) ==
              assets::Obj::O_recording_dot_yaslam4);
static_assert(assets::offset(assets::Obj::O_recording_dot_hala1, 3) ==
              assets::Obj::O_recording_dot_hala4);

}  // namespace game
