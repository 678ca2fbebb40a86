/*
 * Yields a repeatable stream: the same seed and the same calls in the same order give the same
 * numbers, reseed() included.
 */
#include "engine/random.h"

namespace eng {

// PCG32 (permuted congruential generator), XSH-RR output.
void Random::seed(std::uint64_t s) {
  state_ = 0;
  inc_ = (s << 1u) | 1u;
  next();
  state_ += s ^ 0x9E3779B97F4A7C15ull;
  next();
}

std::uint32_t Random::next() {
  const std::uint64_t old = state_;
  state_ = old * 6364136223846793005ull + inc_;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  // The mask turns a shift by 32, undefined when rot is 0, into a shift by 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

void Random::reseed() {
  const std::uint64_t hi = next();
  const std::uint64_t lo = next();
  seed((hi << 32) | lo);
}

int Random::below(int n) {
  if (n <= 1) return 0;
  const auto bound = static_cast<std::uint32_t>(n);
  // This is 2^32 mod n: 4 for n = 6, which leaves a whole multiple of 6 values.
  const std::uint32_t threshold = (0u - bound) % bound;  // rejects the biased low range
  for (;;) {
    const std::uint32_t r = next();
    if (r >= threshold) return static_cast<int>(r % bound);
  }
}

}  // namespace eng
