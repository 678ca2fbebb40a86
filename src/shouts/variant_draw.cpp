/*
 * Draws a variant index, retrying a bounded number of times on a repeat.
 */
#include "shouts/variant_draw.h"

#include "shouts/shout_table.h"

namespace game {
namespace {

constexpr int kDraws = 3;

int freshDraw(eng::Random& random) {
  random.reseed();
  return random.below(kShoutVariants);
}

}  // namespace

int drawVariant(eng::Random& random, int old) {
  int drawn = freshDraw(random);
  // The draw above counts as the first, so with old 2 the draws 2, 2, 2 return 2.
  for (int tries = 1; tries < kDraws && drawn == old; ++tries) drawn = freshDraw(random);
  return drawn;
}

}  // namespace game
