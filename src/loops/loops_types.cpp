/*
 * Registers the class behind each object type of the loop panel, with one Selector class serving
 * every numbered type.
 */
#include "loops/backdrop.h"
#include "loops/loop_controller.h"
#include "loops/music_note.h"
#include "loops/panel_button.h"
#include "loops/play_stop_button.h"
#include "loops/selector.h"
#include "loops/selector_table.h"
#include "shell/bind.h"

namespace game {

void bindLoops(eng::TypeRegistry& types) {
  bind<PanelButton>(types, Obj::O_button_2);
  bind<PlayStopButton>(types, Obj::O_button_3);
  bind<Backdrop>(types, Obj::O_button_4);
  bind<LoopController>(types, Obj::O_number_control);
  bind<MusicNote>(types, Obj::O_music_note);
  // k also goes to the constructor, so O_number_3 acts on loop 3.
  for (int k = 1; k <= kSelectors; ++k) bind<Selector>(types, selectorType(k), k);
}

}  // namespace game
