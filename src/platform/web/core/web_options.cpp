/*
 * Reads the arguments left to right into a local set of options and stops at the first bad one.
 * The caller's options are replaced only when all of them parse, so a failure leaves them as they
 * were.
 */
#include "platform/web/core/web_options.h"

#include <string_view>

#include "platform/common/whole_number.h"

namespace web {

using common::whole;

bool parseWebOptions(int argc, const char* const* argv, WebOptions* out, std::string* error) {
  WebOptions opt;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool takesValue = arg == "--seed" || arg == "--dump";
    // Checked here once, so the increments below cannot run past the end of argv.
    if (takesValue && i + 1 >= argc) {
      *error = std::string(arg) + " needs a value";
      return false;
    }
    if (arg == "--trace") {
      opt.trace = true;
    } else if (arg == "--seed") {
      std::int64_t seed = 0;
      if (!whole(argv[++i], &seed)) {
        *error = "seed must be a whole number: " + std::string(argv[i]);
        return false;
      }
      opt.seed = static_cast<std::uint64_t>(seed);
    } else if (arg == "--dump") {
      std::int64_t f = 0;
      if (!whole(argv[++i], &f)) {
        *error = "dump frame must be a whole number from 0: " + std::string(argv[i]);
        return false;
      }
      // Repeats add up in the order given, while a repeated seed replaces the earlier one.
      opt.dumps.push_back(f);
    } else {
      *error = "unknown option: " + std::string(arg);
      return false;
    }
  }
  *out = std::move(opt);
  return true;
}

}  // namespace web
