// The count-in O_1234, created at (313, 500) by whoever starts a new take.
#pragma once

#include "engine/object_type.h"

namespace game {

void bindCountIn(eng::TypeRegistry& types);

}  // namespace game
