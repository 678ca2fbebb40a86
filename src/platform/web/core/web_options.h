// What the page's address asks for: ?trace=1 records the event trace in memory, ?seed=N seeds
// the random generator, ?dump=F,G dumps every instance after those frames into the trace.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace web {

struct WebOptions {
  bool trace = false;
  std::uint64_t seed = 1;
  std::vector<std::int64_t> dumps;
};

// The page passes its query as arguments: --trace, --seed N, --dump F (repeatable). A bad one
// is refused with *error saying which.
bool parseWebOptions(int argc, const char* const* argv, WebOptions* out, std::string* error);

}  // namespace web
