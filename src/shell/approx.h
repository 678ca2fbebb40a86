// Fractional values that move in fixed steps (opacities, scales) are compared with a
// tolerance far below the smallest step.
#pragma once

#include <cmath>

namespace game {

inline constexpr double kStepTolerance = 1e-6;

inline bool approxEqual(double a, double b) { return std::fabs(a - b) < kStepTolerance; }
inline bool approxBelow(double a, double b) { return a < b - kStepTolerance; }
inline bool approxAbove(double a, double b) { return a > b + kStepTolerance; }

}  // namespace game
