/*
 * Tests for digits first, because from_chars alone would accept a leading minus, and converts into
 * a local so that a failure leaves *out untouched.
 */
#include "platform/common/whole_number.h"

#include <algorithm>
#include <charconv>

namespace common {

bool whole(std::string_view text, std::int64_t* out) {
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  std::int64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // 9223372036854775808 is all digits but one past the limit, so it fails here.
  if (ec != std::errc() || end != text.data() + text.size()) return false;  // too large
  *out = n;
  return true;
}

}  // namespace common
