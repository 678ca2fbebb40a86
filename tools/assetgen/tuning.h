// The generator's tuning is the app's own table (src/assets/tuning.h).
#pragma once

#include "assets/tuning.h"

namespace assetgen {
namespace tuning = assets::tuning;
}  // namespace assetgen
