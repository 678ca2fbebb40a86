#include "shell/bind.h"

namespace game {

void bindEraseQuestion(eng::TypeRegistry& /*types*/) {}

}  // namespace game
