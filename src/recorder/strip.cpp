#include "recorder/strip.h"

#include "shell/actor.h"

namespace game {

void dropDot(eng::Engine& e, Obj kind) {
  const eng::Instance* stick = first(e, Obj::O_writing_stick);
  if (stick != nullptr) create(e, kind, stick->x, stick->y);
}

}  // namespace game
