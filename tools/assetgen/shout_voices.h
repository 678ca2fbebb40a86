// The spoken exclamations "yaslam" and "hala": espeak-ng's Arabic voice, a lead speaker with a
// few others joining in, each copy a little off in pitch, speed and time, pushed forward and put
// in a lively room.
#pragma once

#include <vector>

#include "recipes.h"
#include "speech.h"

namespace assetgen {

// One speaker of a shout.
struct ShoutCopy {
  Utterance line;
  double speed = 1.0;  // above 1: faster and higher
  double delay = 0.0;  // seconds after the lead
  double gain = 1.0;
};

struct Shout {
  std::vector<ShoutCopy> copies;  // the lead first
  double room = 0.25;             // wet share
  double roomSize = 1.2;
  double maxSeconds = 1.5;  // the whole shout, its room included
};

// The four variants of each exclamation.
const std::vector<Shout>& yaslamShouts();
const std::vector<Shout>& halaShouts();

// Every line the shouts speak (for the speech bank).
std::vector<Utterance> shoutLines();

Samples renderShout(const Shout& shout);

}  // namespace assetgen
