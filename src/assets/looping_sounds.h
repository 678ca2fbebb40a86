// The sounds the game plays in a loop: the backing loops and the title music. Their files are
// made to join end to start without a click, and a compressed copy carries a little of each
// end around the other so that the codec sees the seam as it will be played.
#pragma once

#include <string_view>

namespace assets {

inline constexpr bool isLoopingSound(std::string_view name) {
  return name == "music_mm" || name.starts_with("snd_ahat_");
}

}  // namespace assets
