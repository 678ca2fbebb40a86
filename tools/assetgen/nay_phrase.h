// A nay melody in one breath: the notes follow one another, slurred from finger to finger or
// tongued, and the last one is let ring.
#pragma once

#include <cstdint>
#include <vector>

#include "nay_tone.h"
#include "recipes.h"

namespace assetgen {

struct PhraseNote {
  double cents;          // from A4
  double seconds;        // until the next note begins
  bool tongued = false;  // a fresh puff of breath instead of a slur
};

struct Phrase {
  std::vector<PhraseNote> notes;
  double lastRelease = 0.55;  // how the last note dies away, after its seconds
};

// The phrase's breath: notes as steps, vibrato only where a note is long enough for it.
NayBreath phraseBreath(const Phrase& phrase, std::uint64_t seed);

// The phrase, dry: as long as its notes plus the last note's release.
Samples renderNayPhrase(const NayVoice& voice, const Phrase& phrase, std::uint64_t seed);

}  // namespace assetgen
