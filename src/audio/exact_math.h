// The few functions the synthesised voices need, in plain arithmetic (+, -, *, / and sqrt,
// which IEEE rounds the same everywhere), so that every build of the mixer makes the same bits:
// the platforms' libm (glibc's, emscripten's) round sin, exp and pow each their own way.
// Accurate to a few units in the last place of a double over the ranges the voices use.
#pragma once

#include <cstdint>

namespace audio::exact {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kLn2 = 0.69314718055994530942;
inline constexpr double kLog2Of10 = 3.32192809488736234787;

// The nearest whole number (halves away from zero), for |x| < 2^62.
constexpr double roundToWhole(double x) {
  return static_cast<double>(static_cast<std::int64_t>(x < 0.0 ? x - 0.5 : x + 0.5));
}

// Horner's rule over the series sum of c[k] y^k, k = 0 .. n - 1.
template <int n>
constexpr double series(const double (&c)[n], double y) {
  double sum = c[n - 1];
  for (int k = n - 2; k >= 0; --k) sum = sum * y + c[k];
  return sum;
}

// 1/k!, and the sine's (-1)^k / (2k + 1)!, computed by the compiler.
struct SeriesTerms {
  double exp[14]{};
  double sine[10]{};
  constexpr SeriesTerms() {
    double f = 1.0;
    for (int k = 0; k < 14; ++k) {
      exp[k] = 1.0 / f;
      f *= k + 1;
    }
    double g = 1.0;  // (2k + 1)!
    for (int k = 0; k < 10; ++k) {
      sine[k] = (k % 2 == 0 ? 1.0 : -1.0) / g;
      g *= (2 * k + 2) * (2 * k + 3);
    }
  }
};
inline constexpr SeriesTerms kTerms{};

// 2^x, for |x| < 1000.
constexpr double exp2(double x) {
  const double whole = roundToWhole(x);
  // |y| <= ln 2 / 2: the series has converged by its fourteenth term.
  double sum = series(kTerms.exp, (x - whole) * kLn2);
  auto n = static_cast<std::int64_t>(whole);
  for (; n > 0; --n) sum *= 2.0;  // exact: a power of two
  for (; n < 0; ++n) sum *= 0.5;
  return sum;
}

// log2 x, for x > 0.
constexpr double log2(double x) {
  double whole = 0.0;
  for (; x >= 2.0; x *= 0.5) whole += 1.0;  // exact: powers of two
  for (; x < 1.0; x *= 2.0) whole -= 1.0;
  // ln x = 2 atanh(u), u = (x - 1) / (x + 1) <= 1/3: the series' terms fall ninefold.
  const double u = (x - 1.0) / (x + 1.0), u2 = u * u;
  double sum = 0.0, power = u;
  for (int k = 0; k < 18; ++k) {
    sum += power / (2 * k + 1);
    power *= u2;
  }
  return whole + 2.0 * sum / kLn2;
}

// e^x, for |x| < 700.
constexpr double exp(double x) {
  return exp2(x / kLn2);
}

// The amplitude ratio of `db` decibels.
constexpr double fromDb(double db) {
  return exp2(db * (kLog2Of10 / 20.0));
}

// The frequency ratio of `cents`; within two semitones by a shorter series.
constexpr double fromCents(double cents) {
  if (cents > 200.0 || cents < -200.0) return exp2(cents / 1200.0);
  const double y = cents * (kLn2 / 1200.0);  // |y| < 0.116: the ninth term is under 1e-12
  constexpr double c[] = {kTerms.exp[0], kTerms.exp[1], kTerms.exp[2], kTerms.exp[3],
                          kTerms.exp[4], kTerms.exp[5], kTerms.exp[6], kTerms.exp[7]};
  return series(c, y);
}

// sin(2 pi t): t in turns, any size that a double holds to well under a millionth of a turn.
constexpr double sinTurns(double t) {
  t -= roundToWhole(t);  // [-1/2, 1/2]
  if (t > 0.25) t = 0.5 - t;
  if (t < -0.25) t = -0.5 - t;  // [-1/4, 1/4]: the series' next term is under 1e-17
  const double x = 2.0 * kPi * t;
  return x * series(kTerms.sine, x * x);
}

constexpr double cosTurns(double t) {
  return sinTurns(t + 0.25);
}

}  // namespace audio::exact
