// Object types: what every instance of a type shares, and the table of all types.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/types.h"

namespace eng {

class Instance;

struct ObjectType {
  enum class Kind {
    Dynamic,  // takes part in every phase of the frame
    Strip,    // lies still where it was made, indexed by x; never timed, updated or drawn
  };

  std::string name;
  PictureId picture = kNoPicture;
  int layer = 0;
  bool visible = true;
  Kind kind = Kind::Dynamic;
  bool pointerPress = false;  // answers the single-pointer press
  std::function<std::unique_ptr<Instance>()> make;  // empty: a plain instance
  std::vector<TypeId> overlaps;  // the types its overlap handler answers, in order
};

class TypeRegistry {
 public:
  TypeId add(ObjectType type);
  ObjectType& at(TypeId id) { return types_[id]; }
  const ObjectType& at(TypeId id) const { return types_[id]; }
  int size() const { return static_cast<int>(types_.size()); }

 private:
  std::vector<ObjectType> types_;
};

}  // namespace eng
