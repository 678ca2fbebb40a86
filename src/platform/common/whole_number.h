// Whole numbers on a command line or in a page's address: decimal digits only, no sign, no
// spaces, small enough for a 64-bit count.
#pragma once

#include <cstdint>
#include <string_view>

namespace common {

// True, with *out set, when `text` is such a number; otherwise *out is left alone.
bool whole(std::string_view text, std::int64_t* out);

}  // namespace common
