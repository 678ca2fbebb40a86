#include "shell/bind.h"

namespace game {

void bindRecorder(eng::TypeRegistry& /*types*/) {}

}  // namespace game
