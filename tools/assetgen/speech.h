// Spoken words from espeak-ng, at 48 kHz. espeak-ng carries state from one utterance into the
// next, and draws from the C library's one rand() stream, which the sound font's synths draw from
// too; so every line the generator speaks is synthesised once per run, all of them in one fixed
// order, from a fixed seed, before any worker thread starts: each line then comes out the same
// whatever else the run makes and however its threads are scheduled.
#pragma once

#include <string>
#include <vector>

#include "recipes.h"

namespace assetgen {

struct Utterance {
  std::string voice;  // espeak-ng voice name, with a variant: "ar+m3"
  std::string text;   // UTF-8
  int rate = 175;     // words per minute, 80..450
  int pitch = 50;     // 0..100
  int range = 50;     // 0..100, how far the pitch moves
  bool operator==(const Utterance&) const = default;
};

// Every line the generator speaks, in the order they are synthesised: the shouts' lines
// (shout_voices.h), then the count-in's numbers.
std::vector<Utterance> spokenLines();
std::vector<Utterance> countInLines();

// Synthesises every line of spokenLines(). Call it once, before the worker threads start;
// a failure is kept and reported by speak().
void speakEverything();

// `line` spoken, with the silence around it trimmed, mono at kSampleRate. Synthesises every
// line first if speakEverything() has not run; later calls only look up. Throws if espeak-ng cannot
// start, a voice is missing, or `line` is not one of spokenLines().
Samples speak(const Utterance& line);

}  // namespace assetgen
