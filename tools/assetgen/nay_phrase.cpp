/*
 * Turns a list of notes into one breath by summing their lengths into start times, then has
 * renderNay play it.
 */
#include "nay_phrase.h"

#include <algorithm>

namespace assetgen {

NayBreath phraseBreath(const Phrase& p, std::uint64_t seed) {
  NayBreath b;
  double at = 0.0;
  // A note of 0.5 s gets (0.5 - 0.3) / 0.4 = half the vibrato, one of 0.7 s all of it. The first
  // is never marked tongued, as `at` is still 0.
  for (const PhraseNote& n : p.notes) {
    // Short notes have no time for vibrato.
    b.steps.push_back(
        {at, n.cents, n.tongued && at > 0.0, std::clamp((n.seconds - 0.3) / 0.4, 0.0, 1.0)});
    at += n.seconds;
  }
  b.seconds = at + p.lastRelease;
  b.release = p.lastRelease;
  b.sag = 0.05;
  b.vibratoRamp = 0.3;
  b.seed = seed;
  return b;
}

Samples renderNayPhrase(const NayVoice& voice, const Phrase& phrase, std::uint64_t seed) {
  return renderNay(voice, phraseBreath(phrase, seed));
}

}  // namespace assetgen
