#include "platform/sdl/asset_dir.h"

#include <sys/stat.h>

#include "platform/headless/options.h"

#ifndef NAY_INSTALLED_ASSETS
#define NAY_INSTALLED_ASSETS "../share/nay/assets"
#endif

namespace sdl {

std::string firstDirectory(const std::string* candidates, int count) {
  for (int i = 0; i < count; ++i) {
    struct stat st {};
    if (stat(candidates[i].c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return candidates[i];
  }
  return count > 0 ? candidates[0] : std::string();
}

std::string findAssetDir() {
  const std::string beside = headless::defaultAssetDir();  // <exe dir>/assets
  const std::string exeDir = beside.substr(0, beside.size() - std::string("assets").size());
  const std::string candidates[] = {beside, exeDir + NAY_INSTALLED_ASSETS};
  return firstDirectory(candidates, 2);
}

}  // namespace sdl
