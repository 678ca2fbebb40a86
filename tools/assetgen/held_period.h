// A held stretch of a rendering that repeats itself exactly: from sample `from` on, every
// `frames` samples. A control signal (a pitch, a level, a noise) is made to repeat by blending
// the end of its first period into the samples just before `from`, so that the period wraps
// as smoothly as the signal runs, and by copying that period over all that follows.
#pragma once

#include <algorithm>
#include <vector>

#include "dsp.h"

namespace assetgen {

struct HeldPeriod {
  long from = 0;
  long frames = 0;  // 0: nothing repeats

  bool on() const { return frames > 0; }
  // Samples at the end of each period that blend into those before `from`.
  long blend() const { return std::min({frames, from, dsp::samplesFor(0.3)}); }

  // The value sample `i` takes once `signal` (a function of the sample index, valid from
  // `from` - blend() on) repeats.
  template <class Signal>
  double at(long i, const Signal& signal) const {
    if (!on() || i < from) return signal(i);
    const long tau = (i - from) % frames, start = frames - blend();
    if (tau < start) return signal(from + tau);
    const double w = static_cast<double>(tau - start + 1) / static_cast<double>(blend());
    return (1.0 - w) * signal(from + tau) + w * signal(from + tau - frames);
  }
};

// Makes `signal` repeat as `period` says. Noise (`uncorrelated`) blends by power, so that it
// keeps its level through the blend; anything smooth blends by value.
void makeRepeat(std::vector<double>* signal, const HeldPeriod& period, bool uncorrelated);

}  // namespace assetgen
