// Where the window finds the generated assets when --assets is not given: the same places as
// the headless runner (beside the executable, else where `cmake --install` puts them).
#pragma once

#include <string>

namespace sdl {

std::string findAssetDir();

}  // namespace sdl
