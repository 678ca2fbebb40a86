/*
 * Binds ShoutButton to the object type of each kShouts row, passing the row along.
 */
#include "shell/bind.h"
#include "shouts/shout_button.h"

namespace game {

void bindShouts(eng::TypeRegistry& types) {
  for (const ShoutRow& row : kShouts) bind<ShoutButton>(types, row.type, row);
}

}  // namespace game
