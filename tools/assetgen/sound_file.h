// Writes mono samples as a 48 kHz 16-bit WAV file, scaled to a peak level.
#pragma once

#include <string>

#include "recipes.h"

namespace assetgen {

// Full scale of 16-bit PCM; nothing written reaches above -1 dBFS of it.
inline constexpr double kMaxPeakDb = -1.0;

// Scales `samples` so that the loudest one sits at `peakDb` dBFS (which must be at most
// kMaxPeakDb) and writes them. Refuses empty, silent or non-finite input with a message.
bool writeSound(const Samples& samples, double peakDb, const std::string& path, std::string* error);

}  // namespace assetgen
