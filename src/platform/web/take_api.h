// Takes on the page, the C++ side of site/nay_takes.js: the take held now as a take file, a
// take file put back (kept from the last visit, from a link, or opened by the player), and the
// page's storage told of every take that ends and every erase.
#pragma once

#include "engine/engine.h"

namespace web::takes {

// The game whose takes these are; it outlives the page.
void attach(eng::Engine& engine);
// After every step of the game.
void afterStep();

}  // namespace web::takes
