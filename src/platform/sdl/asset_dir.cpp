/*
 * Defers to the headless lookup, so the two cannot drift apart.
 */
#include "platform/sdl/asset_dir.h"

#include "platform/headless/options.h"

namespace sdl {

std::string findAssetDir() { return headless::defaultAssetDir(); }

}  // namespace sdl
