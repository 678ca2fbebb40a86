/*
 * Reads the arguments once from left to right and stops at the first it cannot use, with the
 * reason in `error`. Names after --only are split here but not checked against any list of
 * pictures or sounds.
 */
#include "options.h"

#include <algorithm>
#include <charconv>

namespace assetgen {
namespace {

// Empty pieces are dropped, so "a,,b," gives a and b. With no comma left, the search result is
// clamped to the list's size, which takes the last name and ends the loop.
std::vector<std::string> splitNames(const std::string& list) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    if (comma > start) names.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return names;
}

// The whole text must be a number: "4x" stops short of `end` and fails. An out-of-range 300 is
// still stored in `jobs` before being refused.
bool parseJobs(const std::string& text, int* jobs) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, *jobs);
  return ec == std::errc() && ptr == end && *jobs >= 1 && *jobs <= 256;
}

}  // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--only" && hasValue) {
      for (std::string& n : splitNames(args[++i])) options.only.push_back(std::move(n));
      // A lone "," yields no names, and an empty list would mean everything.
      if (options.only.empty()) return *error = "--only needs at least one name", std::nullopt;
    } else if (arg == "--jobs" && hasValue) {
      if (!parseJobs(args[++i], &options.jobs)) {
        return *error = "--jobs needs a whole number from 1 to 256", std::nullopt;
      }
    } else if (arg.starts_with("-")) {
      // A trailing --only or --jobs without its value also ends up here.
      return *error = "unknown or incomplete option " + arg, std::nullopt;
    } else if (options.outDir.empty()) {
      options.outDir = arg;
    } else {
      return *error = "more than one output folder given", std::nullopt;
    }
  }
  if (options.outDir.empty()) return *error = "no output folder given", std::nullopt;
  return options;
}

}  // namespace assetgen
