// A breathed tone, as data: how a voice that the mixer synthesises as it plays (a wind
// instrument's note) sounds, from its first sample to its end. The mixer turns each recipe into
// an instrument once, when the bank is made (breath_voice.h); every note it plays from it is a
// new performance of the recipe.
#pragma once

#include <array>
#include <cstdint>

namespace audio {

inline constexpr int kBreathProfileHarmonics = 8;

// The spectrum of a breath: a broad band of air, the same for every note it colours. All the
// notes of one colour sound through one filter in the mixer (breath_bus.h).
struct BreathColour {
  int bus = 0;             // its filter's number, 0 .. kBreathBuses - 1
  double centreHz = 2000;  // the band's middle...
  double octaves = 1.2;    // ...and its spread either side (a bell over the octaves)
  double topHz = 7000;     // above this the air falls away
};

struct BreathRecipe {
  double cents = 0;        // the note, from A4
  double lowestCents = 0;  // the instrument's lowest note: upper harmonics fall above it
  int frames = 0;          // the whole note, its end included; it then ends by itself

  // The tone at full breath, at the lowest note: H1..H8 in dB against H1; higher harmonics
  // fall on from H8 by `tilt` dB an octave. None above kTopHz.
  std::array<double, kBreathProfileHarmonics> harmonicsDb{};
  double tilt = 18;
  // dB that H2 loses per octave of the note above the lowest, H_h sqrt(h - 1) times as much.
  double fallPerOctave = 5;
  double darkening = 4;  // dB each harmonic above H1 loses when the breath is soft
  double colour = 0.8;   // the held tone between soft (0) and full (1) breath

  // The breath: its power against the tone's at the lowest note, in dB, and how much less
  // there is of it an octave up; how deep it pulses with the tone's waveform (0..1); the
  // tone's own roughness (slow random wavering of its amplitude, RMS).
  BreathColour air;
  double breathDb = -14;
  double breathFallPerOctave = 2;
  double pulse = 0.5;
  double roughness = 0.03;
  double roughnessHz = 0.06;  // ...its speed, as a share of the note's frequency

  // Vibrato: rate (Hz) and pitch depth (cents either way), when it sets in and over how long
  // it grows to full depth; the breath pulses with it: level (share either way) and colour.
  double vibratoHz = 5;
  double vibratoCents = 12;
  double vibratoDelay = 0.25;
  double vibratoGrow = 1.2;
  double vibratoLevel = 0.12;
  double vibratoColour = 0.15;

  // The onset: seconds for the breath to reach full pressure; the breath alone leads the
  // tone in, rising over `breathLead` of that time, and the tone speaks up to `speak` seconds
  // after the breath begins; the pitch scoops up from below.
  double attack = 0.1;
  double breathLead = 0.35;
  double speak = 0.012;
  double scoopCents = -18;
  double scoopSeconds = 0.06;
  double settleCents = 12;  // ...and wavers up to this either way as the tone sets

  // Life: the slow swell and sag of the level (RMS share) and the pitch's slow drift (cents
  // RMS), new in every note.
  double swell = 0.05;
  double driftCents = 1.2;

  // The end: the breath dies away over `release` seconds, ending `rest` seconds before the
  // note's last frame, and the pitch sinks `fallCents` as it goes.
  double release = 0.5;
  double rest = 0.2;
  double fallCents = -22;

  // Loudness: the held tone is set to `lufs` as the loudness plan meters it (K-weighted);
  // `trimDb` is what the whole note's onset, vibrato and end make of that, metered.
  double lufs = -16;
  double trimDb = 0;

  std::uint64_t seed = 1;  // the instrument's own; each note is varied from it
};

}  // namespace audio
