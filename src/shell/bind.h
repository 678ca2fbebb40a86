// Attaching behaviour to object types.
#pragma once

#include <memory>
#include <utility>

#include "assets/catalog.h"
#include "engine/object_type.h"

namespace game {

// Instances of `o` are made as T(args...).
template <class T, class... Args>
void bind(eng::TypeRegistry& types, assets::Obj o, Args... args) {
  types.at(assets::id(o)).make = [args...]() { return std::make_unique<T>(args...); };
}

// Every subsystem attaches the behaviour of the types it owns.
void bindShell(eng::TypeRegistry& types);
void bindPads(eng::TypeRegistry& types);
void bindAds(eng::TypeRegistry& types);
void bindRecorder(eng::TypeRegistry& types);
void bindEraseQuestion(eng::TypeRegistry& types);
void bindShouts(eng::TypeRegistry& types);
void bindLoops(eng::TypeRegistry& types);
void bindPromo(eng::TypeRegistry& types);

}  // namespace game
