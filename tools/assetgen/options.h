// The command line: assetgen OUTDIR [--only NAME[,NAME...]] [--jobs N]
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace assetgen {

struct Options {
  std::string outDir;
  std::vector<std::string> only;  // empty: everything
  int jobs = 0;                   // 0: one per hardware thread
};

inline constexpr const char* kUsage =
    "usage: assetgen OUTDIR [--only NAME[,NAME...]] [--jobs N]\n"
    "  writes OUTDIR/pictures/<name>.png (and pictures@2x/, pictures@3x/ finer),\n"
    "  OUTDIR/sounds/<name>.wav and OUTDIR/icon*.png\n";

// Returns nothing and sets `error` when the arguments do not parse.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error);

}  // namespace assetgen
