#include "shell/bind.h"

namespace game {

void bindPromo(eng::TypeRegistry& /*types*/) {}

}  // namespace game
