// The drawn exclamations' choice of variant.
#pragma once

#include "engine/random.h"

namespace game {

// Draws a variant index 0 to 3 after re-seeding `random` from itself; while the draw gives
// `old`, re-seeds and draws again, at most three draws in all, the third taken as it comes.
int drawVariant(eng::Random& random, int old);

}  // namespace game
