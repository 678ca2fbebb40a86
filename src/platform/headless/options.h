// The headless runner's command line.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace headless {

struct Options {
  std::string script;        // "" none, "-" standard input
  std::int64_t frames = -1;  // -1: one second past the script's last frame
  std::string trace;
  std::string wav;
  std::string takeWav, takeMidi;  // the take held after the last frame
  std::string takeOut;            // ... as a take file
  std::string takeIn;             // a take file held from the title's Play on
  std::vector<std::pair<std::int64_t, std::string>> shots;
  std::vector<std::int64_t> dumps;
  std::uint64_t seed = 1;
  int adFill = 60;  // frames; -1 never
  std::string assets;
};

// Returns false with a message on a bad command line.
bool parseOptions(int argc, const char* const* argv, Options* out, std::string* error);

// Where the generated assets are when --assets is not given: beside the executable, or where
// an install puts them (<prefix>/share/nay/assets next to <prefix>/bin).
std::string defaultAssetDir();

}  // namespace headless
