// Tuning of everything that plays a pitch: the maqam scales (with quarter tones, 50 cents) and
// the four nays, one per pad row. Pitches are cents from A4 = 440 Hz. One table for the sound
// generator and for the app (the take's MIDI names the same pitches the samples play).
#pragma once

#include <array>
#include <cmath>

namespace assets::tuning {

inline constexpr double kA4 = 440.0;

// Degrees 1 to 8 of a maqam in cents above its tonic.
struct Maqam {
  const char* name;
  std::array<double, 8> degrees;
};

inline constexpr Maqam kRast{"Rast", {0, 200, 350, 500, 700, 900, 1050, 1200}};
inline constexpr Maqam kBayati{"Bayati", {0, 150, 300, 500, 700, 800, 1000, 1200}};
inline constexpr Maqam kSaba{"Saba", {0, 150, 300, 400, 700, 800, 1000, 1100}};
inline constexpr Maqam kSikah{"Sikah", {0, 150, 350, 550, 700, 850, 1050, 1200}};
inline constexpr Maqam kHijaz{"Hijaz", {0, 100, 400, 500, 700, 800, 1000, 1200}};

inline constexpr double kC4 = -900;
inline constexpr double kD4 = -700;
inline constexpr double kD5 = 500;
inline constexpr double kEHalfFlat3 = -1750;

// One nay per pad row: its maqam and tonic. The row's six pads play degrees 1 to 6; as on a
// real nay, the bottom hole (column 6) gives the lowest note and the top hole the highest.
struct Nay {
  char row;
  const Maqam* maqam;
  double tonic;
};

inline constexpr std::array<Nay, 4> kNays{{
    {'a', &kRast, kC4},
    {'b', &kBayati, kD4},
    {'c', &kSaba, kD5},
    {'d', &kSikah, kEHalfFlat3},
}};

inline constexpr int kColumns = 6;

// Cents from A4 of the pad in `row` (0..3) and `column` (1..6).
constexpr double padCents(int row, int column) {
  const Nay& nay = kNays[static_cast<std::size_t>(row)];
  return nay.tonic + nay.maqam->degrees[static_cast<std::size_t>(kColumns - column)];
}

inline double hzOf(double centsFromA4) {
  return kA4 * std::pow(2.0, centsFromA4 / 1200.0);
}
inline double padHz(int row, int column) {
  return hzOf(padCents(row, column));
}

// Degree `degree` (0-based, may run past the octave or below the tonic) of `maqam` on `tonic`.
constexpr double degreeCents(const Maqam& maqam, double tonic, int degree) {
  const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
  const int step = degree - 7 * octave;
  return tonic + 1200.0 * octave + maqam.degrees[static_cast<std::size_t>(step)];
}

}  // namespace assets::tuning
