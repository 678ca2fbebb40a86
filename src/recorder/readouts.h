// The record-state readout O_draw_recording and the level bar O_bar_up.
#pragma once

#include "engine/object_type.h"

namespace game {

void bindReadouts(eng::TypeRegistry& types);

}  // namespace game
