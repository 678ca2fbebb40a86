// The recording strip's operations that other subsystems use.
#pragma once

#include "assets/catalog.h"
#include "engine/engine.h"

namespace game {

// Drops a dot of `kind` at the writing stick's position; does nothing without a writing stick.
void dropDot(eng::Engine& e, assets::Obj kind);

}  // namespace game
