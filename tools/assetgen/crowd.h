// Applause: a crowd of clappers, each a stream of short filtered noise bursts, joining in and
// dropping out so that the sound swells and fades.
#pragma once

#include <cstdint>

#include "recipes.h"

namespace assetgen {

struct Applause {
  double seconds = 6.0;
  int clappers = 26;
  double joinSeconds = 1.0;               // everyone has joined by then
  double leaveFrom = 3.4, leaveTo = 5.6;  // each stops somewhere in here
  std::uint64_t seed = 1;
};

Samples renderApplause(const Applause& a);

}  // namespace assetgen
