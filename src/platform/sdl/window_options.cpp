/*
 * Turns the arguments into WindowOptions in one pass from left to right. Two lambdas fetch and
 * check an option's value, and the first bad argument ends the parse with a message, while options
 * read before it stay set in the output. A repeated option keeps its last value, except --dump,
 * which collects them.
 */
#include "platform/sdl/window_options.h"

#include <climits>

#include "platform/common/whole_number.h"

namespace sdl {
namespace {

using common::whole;

constexpr std::int64_t kMaxSide = 16384;

// Splits at the first x, so 800x600 gives 800 and 600. On failure neither output is touched.
bool size(const std::string& s, int* w, int* h) {
  const size_t x = s.find('x');
  std::int64_t a = 0, b = 0;
  if (x == std::string::npos || !whole(s.substr(0, x), &a) || !whole(s.substr(x + 1), &b))
    return false;
  // Checked while still 64 bits wide, so the narrowing to int below cannot lose anything.
  if (a < 1 || b < 1 || a > kMaxSide || b > kMaxSide) return false;
  *w = static_cast<int>(a);
  *h = static_cast<int>(b);
  return true;
}

}  // namespace

bool parseWindowOptions(int argc, const char* const* argv, WindowOptions* out, std::string* error) {
  // Starts at index 0, so the caller must leave out the program's name, or it would be refused as
  // an unknown option.
  for (int i = 0; i < argc; ++i) {
    const std::string opt = argv[i];
    std::string v;
    const auto value = [&] {
      if (i + 1 >= argc) {
        *error = opt + " needs a value";
        return false;
      }
      // Advances the loop's own index, so the value is not read again as an option. Whatever
      // follows is taken, even if it looks like an option: --trace --help traces to a file named
      // --help.
      v = argv[++i];
      return true;
    };
    const auto number = [&](std::int64_t* n, const char* what) {
      if (!value()) return false;
      if (whole(v, n)) return true;
      *error = opt + " wants " + what + ", not '" + v + "'";
      return false;
    };
    std::int64_t n = 0;
    if (opt == "--help" || opt == "-h") {
      out->help = true;
    } else if (opt == "--trace") {
      if (!value()) return false;
      out->trace = v;
    } else if (opt == "--assets") {
      if (!value()) return false;
      out->assets = v;
    } else if (opt == "--audio-clock") {
      if (!value()) return false;
      out->audioClock = v;
    } else if (opt == "--draw") {
      if (!value()) return false;
      if (v != "auto" && v != "gpu" && v != "software") {
        *error = "--draw wants auto, gpu or software, not '" + v + "'";
        return false;
      }
      out->draw = v;
    } else if (opt == "--frames") {
      if (!number(&out->frames, "a whole number")) return false;
    } else if (opt == "--dump") {
      if (!number(&n, "a frame number")) return false;
      out->dumps.push_back(n);
    } else if (opt == "--seed") {
      if (!number(&n, "a whole number")) return false;
      out->seed = static_cast<std::uint64_t>(n);
    } else if (opt == "--probe-taps") {
      if (!number(&n, "a number of taps")) return false;
      // Larger counts are capped rather than refused, since the field is an int and the parsed
      // number has 64 bits.
      if (n > INT_MAX) n = INT_MAX;
      out->probeTaps = static_cast<int>(n);
    } else if (opt == "--fresh") {
      out->fresh = true;
    } else if (opt == "--latency-report") {
      out->latencyReport = true;
    } else if (opt == "--window") {
      if (!value()) return false;
      if (!size(v, &out->width, &out->height)) {
        *error = "--window wants WIDTHxHEIGHT (1 to 16384 each), not '" + v + "'";
        return false;
      }
    } else {
      *error = "unknown option '" + opt + "'";
      return false;
    }
  }
  return true;
}

}  // namespace sdl
