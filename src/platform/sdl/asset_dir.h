// Where the window finds the generated assets when --assets is not given: beside the
// executable (the build tree), else where `cmake --install` puts them relative to it.
#pragma once

#include <string>

namespace sdl {

// The first of `candidates` that is a directory; the first one when none is.
std::string firstDirectory(const std::string* candidates, int count);

std::string findAssetDir();

}  // namespace sdl
