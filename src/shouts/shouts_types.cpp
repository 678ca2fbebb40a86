#include "shell/bind.h"

namespace game {

void bindShouts(eng::TypeRegistry& /*types*/) {}

}  // namespace game
