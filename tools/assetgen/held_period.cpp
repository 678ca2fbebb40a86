/*
 * Builds one period of the signal, its tail blended towards the samples before `from`, then writes
 * it over everything from there to the end.
 */
#include "held_period.h"

#include <cmath>

namespace assetgen {

void makeRepeat(std::vector<double>* signal, const HeldPeriod& period, bool uncorrelated) {
  if (!period.on()) return;
  const auto n = static_cast<long>(signal->size());
  const long blend = period.blend(), start = period.frames - blend;
  std::vector<double> one(static_cast<std::size_t>(period.frames));
  for (long tau = 0; tau < period.frames; ++tau) {
    const auto own = [&](long i) { return i < n ? (*signal)[static_cast<std::size_t>(i)] : 0.0; };
    double v = own(period.from + tau);
    if (tau >= start) {
      // With 100 frames and a blend of 20, w runs from 1/20 at tau 80 to 1 at tau 99, which thus
      // equals the sample just before `from` and leads straight into the next period. A blend of 0
      // never gets here, so nothing divides by zero.
      const double w = static_cast<double>(tau - start + 1) / static_cast<double>(blend);
      const double before = own(period.from + tau - period.frames);
      v = uncorrelated ? std::sqrt(1.0 - w) * v + std::sqrt(w) * before
                       : (1.0 - w) * v + w * before;
    }
    one[static_cast<std::size_t>(tau)] = v;
  }
  for (long i = period.from; i < n; ++i)
    (*signal)[static_cast<std::size_t>(i)] =
        one[static_cast<std::size_t>((i - period.from) % period.frames)];
}

}  // namespace assetgen
