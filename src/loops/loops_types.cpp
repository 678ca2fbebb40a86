#include "shell/bind.h"

namespace game {

void bindLoops(eng::TypeRegistry& /*types*/) {}

}  // namespace game
