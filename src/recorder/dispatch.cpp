#include "recorder/dispatch.h"

namespace game {

void replayDot(eng::Engine& /*e*/, eng::Instance& /*stick*/, eng::Instance& /*dot*/) {}

}  // namespace game
