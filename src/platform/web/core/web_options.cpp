#include "platform/web/core/web_options.h"

#include <charconv>
#include <string_view>

namespace web {
namespace {

template <typename T>
bool parseWhole(std::string_view text, T* out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

bool parseWebOptions(int argc, const char* const* argv, WebOptions* out, std::string* error) {
  WebOptions opt;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool takesValue = arg == "--seed" || arg == "--dump";
    if (takesValue && i + 1 >= argc) {
      *error = std::string(arg) + " needs a value";
      return false;
    }
    if (arg == "--trace") {
      opt.trace = true;
    } else if (arg == "--seed") {
      if (!parseWhole(argv[++i], &opt.seed)) {
        *error = "seed must be a whole number: " + std::string(argv[i]);
        return false;
      }
    } else if (arg == "--dump") {
      std::int64_t f = 0;
      if (!parseWhole(argv[++i], &f) || f < 0) {
        *error = "dump frame must be a whole number from 0: " + std::string(argv[i]);
        return false;
      }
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
