/*
 * Turns the command line into an Options and finds the default asset folder. parseOptions goes
 * through the arguments from left to right and stops at the first fault, so on failure the options
 * before it are already stored. A repeated option replaces its earlier value, except that --dump
 * and --shot add to their lists.
 */
#include "platform/headless/options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "platform/common/whole_number.h"

#ifndef NAY_INSTALLED_ASSETS
// This must be a string literal, because defaultAssetDir() joins it to "/" at compile time; it is
// relative to the executable's folder.
#define NAY_INSTALLED_ASSETS "../share/nay/assets"
#endif

namespace headless {

using common::whole;

bool parseOptions(int argc, const char* const* argv, Options* out, std::string* error) {
  for (int i = 0; i < argc; ++i) {
    const std::string opt = argv[i];
    // Stepping i here makes the loop skip the value. The value is taken as it stands, so in
    // "--trace --wav" the trace file is named "--wav".
    const auto value = [&](std::string* v) {
      if (i + 1 >= argc) {
        *error = opt + " needs a value";
        return false;
      }
      *v = argv[++i];
      return true;
    };
    std::string v;
    if (opt == "--script") {
      if (!value(&out->script)) return false;
    } else if (opt == "--trace") {
      if (!value(&out->trace)) return false;
    } else if (opt == "--wav") {
      if (!value(&out->wav)) return false;
    } else if (opt == "--take-wav" || opt == "--take-midi") {
      if (!value(opt == "--take-wav" ? &out->takeWav : &out->takeMidi)) return false;
    } else if (opt == "--take-out" || opt == "--take-in") {
      if (!value(opt == "--take-out" ? &out->takeOut : &out->takeIn)) return false;
    } else if (opt == "--assets") {
      if (!value(&out->assets)) return false;
    } else if (opt == "--frames") {
      if (!value(&v)) return false;
      // A sign is refused, so the default of -1 cannot be typed and stands only when the option is
      // absent.
      if (!whole(v, &out->frames)) {
        *error = "--frames wants a whole number, not '" + v + "'";
        return false;
      }
    } else if (opt == "--seed") {
      if (!value(&v)) return false;
      std::int64_t s = 0;
      if (!whole(v, &s)) {
        *error = "--seed wants a whole number, not '" + v + "'";
        return false;
      }
      out->seed = static_cast<std::uint64_t>(s);
    } else if (opt == "--dump") {
      if (!value(&v)) return false;
      std::int64_t f = 0;
      if (!whole(v, &f)) {
        *error = "--dump wants a frame number, not '" + v + "'";
        return false;
      }
      out->dumps.push_back(f);
    } else if (opt == "--shot") {
      if (!value(&v)) return false;
      const size_t colon = v.find(':');
      std::int64_t f = 0;
      // The first colon splits the value: "120:a:b.png" is frame 120 and file "a:b.png", while
      // "120:" is refused for its empty file name.
      if (colon == std::string::npos || !whole(v.substr(0, colon), &f) || colon + 1 == v.size()) {
        *error = "--shot wants FRAME:FILE, not '" + v + "'";
        return false;
      }
      out->shots.emplace_back(f, v.substr(colon + 1));
    } else if (opt == "--ad-fill") {
      if (!value(&v)) return false;
      std::int64_t n = 0;
      if (v == "never") {
        // The same value as ScriptedAds::kNever.
        out->adFill = -1;
      } else if (whole(v, &n) && n <= INT_MAX) {
        out->adFill = static_cast<int>(n);
      } else {
        *error = "--ad-fill wants a number of frames or 'never', not '" + v + "'";
        return false;
      }
    } else {
      *error = "unknown option '" + opt + "'";
      return false;
    }
  }
  return true;
}

std::string defaultAssetDir() {
  char buf[PATH_MAX];
  // readlink does not end the text with a zero, so the string is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "assets";
  const std::string exe(buf, static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
  // In the build tree the assets lie beside the executable; installed, under share/.
  const std::string beside = dir + "/assets";
  const std::string installed = dir + "/" NAY_INSTALLED_ASSETS;
  struct stat st {};
  // The installed folder is chosen only when nothing lies beside the executable: for /usr/bin/nay,
  // /usr/bin/assets is tried before /usr/bin/../share/nay/assets. If neither exists, the first
  // path is returned.
  if (stat(beside.c_str(), &st) != 0 && stat(installed.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return installed;
  return beside;
}

}  // namespace headless
