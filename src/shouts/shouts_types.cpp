#include "shell/bind.h"
#include "shouts/shout_button.h"

namespace game {

void bindShouts(eng::TypeRegistry& types) {
  for (const ShoutSpec& spec : kShouts) bind<ShoutButton>(types, spec.type, spec);
}

}  // namespace game
