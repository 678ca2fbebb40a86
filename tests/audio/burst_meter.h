// The click meter: how far the high-frequency energy at a cut rises over the sound around it.
//
//   1. The mix is taken as mid (left + right) / 2 and high-passed: two second-order Butterworth
//      high-passes at 4 kHz in a row (24 dB per octave), so that a nay's tone and the body of a
//      voice fall away and what is left is breath, sibilance and clicks.
//   2. Its energy is taken in windows of 2 ms, one every 1 ms.
//   3. The burst is the loudest window that overlaps the cut and the 4 ms after it (where a
//      fade-out or fade-in lies): those that start from 1 ms before the cut to 3 ms after it.
//   4. The reference is the median window of the 200 ms around the cut, taken on each side of
//      the cut (100 ms before, 100 ms after), and the louder side's median counts: a sound
//      stopped into silence is judged against itself, not against the silence after it.
//   5. The burst in dB over the reference: 10 log10(burst / reference).
//
// `cut` may be a part of the mix (the voices that the cut ends) while `context` is the whole
// mix; both are interleaved stereo at 48 kHz.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace audio_test {

struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  double step(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// A second-order Butterworth high-pass (Q = 1/sqrt 2) by the bilinear transform.
inline Biquad highPass(double cornerHz, double rate) {
  const double w = 2.0 * 3.14159265358979323846 * cornerHz / rate;
  const double alpha = std::sin(w) / (2.0 * std::sqrt(0.5));
  const double c = std::cos(w);
  const double a0 = 1.0 + alpha;
  return Biquad{(1.0 + c) / 2.0 / a0, -(1.0 + c) / a0, (1.0 + c) / 2.0 / a0, -2.0 * c / a0,
                (1.0 - alpha) / a0};
}

class BurstMeter {
 public:
  static constexpr int kRate = 48000;
  static constexpr int kWindow = kRate / 500;  // 2 ms
  static constexpr int kHop = kRate / 1000;    // 1 ms
  static constexpr double kCornerHz = 4000.0;
  static constexpr long kFirstBurst = kHop;     // the first burst window starts this before the cut
  static constexpr long kLastBurst = 3 * kHop;  // the last this after

  // The high-passed mid signal of interleaved stereo.
  static std::vector<double> highPassed(const std::vector<float>& stereo) {
    Biquad a = highPass(kCornerHz, kRate), b = highPass(kCornerHz, kRate);
    std::vector<double> out(stereo.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = b.step(a.step(0.5 * (double{stereo[2 * i]} + double{stereo[2 * i + 1]})));
    return out;
  }

  // Mean square of the window starting at `start` (clipped to the signal).
  static double energy(const std::vector<double>& hp, long start) {
    double sum = 0;
    for (long i = start; i < start + kWindow; ++i)
      if (i >= 0 && i < static_cast<long>(hp.size()))
        sum += hp[static_cast<std::size_t>(i)] * hp[static_cast<std::size_t>(i)];
    return sum / kWindow;
  }

  static double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
  }

  struct Reading {
    double burst = 0;      // energy of the loudest window at the cut (of `cut`)
    double reference = 0;  // the louder side's median (of `context`)
    double overDb() const {
      constexpr double kFloor = 1e-20;
      return 10.0 * std::log10(std::max(burst, kFloor) / std::max(reference, kFloor));
    }
  };

  static Reading read(const std::vector<float>& cut, const std::vector<float>& context,
                      long cutFrame) {
    const std::vector<double> hpCut = highPassed(cut);
    const std::vector<double> hpContext = highPassed(context);
    Reading r;
    for (long s = cutFrame - kFirstBurst; s <= cutFrame + kLastBurst; s += kHop)
      r.burst = std::max(r.burst, energy(hpCut, s));
    std::vector<double> before, after;
    const long span = kRate / 10;  // 100 ms each side
    for (long s = cutFrame - span; s + kWindow <= cutFrame; s += kHop)
      before.push_back(energy(hpContext, s));
    for (long s = cutFrame; s + kWindow <= cutFrame + span; s += kHop)
      after.push_back(energy(hpContext, s));
    r.reference = std::max(median(before), median(after));
    return r;
  }

  static Reading read(const std::vector<float>& mix, long cutFrame) {
    return read(mix, mix, cutFrame);
  }
};

}  // namespace audio_test
