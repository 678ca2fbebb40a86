// A touch storm played through the whole game, every invariant checked after every frame; an
// observer may look at the game after each frame too (the seed tests do).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "fuzz/game_rig.h"

namespace fuzzing {

using FrameObserver = std::function<void(GameRig&)>;

// Returns the first broken invariant, or "".
std::string playStorm(const std::uint8_t* data, std::size_t size, const FrameObserver& observe);

}  // namespace fuzzing
