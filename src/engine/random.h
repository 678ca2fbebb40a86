// The app's one random generator: small, fast and the same on every platform.
#pragma once

#include <cstdint>

namespace eng {

class Random {
 public:
  explicit Random(std::uint64_t s = 1) { seed(s); }

  void seed(std::uint64_t s);
  std::uint32_t next();
  // A whole number from 0 to n - 1, every value equally likely (n >= 1).
  int below(int n);
  // Re-seeds from the generator's own stream: a "fresh" seed that a seeded run repeats.
  void reseed();

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 0;
};

}  // namespace eng
