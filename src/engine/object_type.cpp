/*
 * Registers object types, each one's id being its index.
 */
#include "engine/object_type.h"

namespace eng {

TypeId TypeRegistry::add(ObjectType type) {
  types_.push_back(std::move(type));
  return static_cast<TypeId>(types_.size() - 1);
}

}  // namespace eng
