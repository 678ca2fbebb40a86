// Debian's emscripten ships libc++ 13, whose <charconv> has no floating-point to_chars; the
// trace writes its fractional numbers with it. This gives the browser build the same result:
// the shortest digits that read back to the same double, in fixed or scientific notation,
// whichever is shorter (fixed on a tie). Force-included into the files that need it.
#pragma once

#include <charconv>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace nay_compat {

// Shortest round-trip digits of a finite, non-zero |v|: "d.ddde±XX" as printf's %e writes it.
inline int shortestScientific(double v, char (&buf)[40]) {
  for (int precision = 0; precision < 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision, v);
    if (std::strtod(buf, nullptr) == v) return precision + 1;
  }
  std::snprintf(buf, sizeof buf, "%.16e", v);
  return 17;
}

inline std::string plainDouble(double v) {
  char sci[40];
  const int digits = shortestScientific(v, sci);
  const char* e = std::strchr(sci, 'e');
  const int exponent = std::atoi(e + 1);
  std::string mantissa;  // the significant digits alone
  for (const char* c = sci; c != e; ++c)
    if (*c >= '0' && *c <= '9') mantissa.push_back(*c);
  mantissa.resize(static_cast<std::size_t>(digits), '0');

  std::string fixed = v < 0 ? "-" : "";
  if (exponent >= 0) {
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (mantissa.size() <= whole) {
      fixed += mantissa + std::string(whole - mantissa.size(), '0');
    } else {
      fixed += mantissa.substr(0, whole) + "." + mantissa.substr(whole);
    }
  } else {
    fixed += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
  }
  const std::string scientific(sci);
  return fixed.size() <= scientific.size() ? fixed : scientific;
}

}  // namespace nay_compat

namespace std {

inline to_chars_result to_chars(char* first, char* last, double value) {
  const std::string text =
      value == 0 ? (std::signbit(value) ? "-0" : "0") : nay_compat::plainDouble(value);
  if (static_cast<std::size_t>(last - first) < text.size()) return {last, errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), errc{}};
}

}  // namespace std

#endif
