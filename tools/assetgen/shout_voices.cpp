#include "shout_voices.h"

#include <algorithm>
#include <cmath>

#include "dsp.h"
#include "resample.h"
#include "room.h"

namespace assetgen {
namespace {

// "Ya salaam!" and "hala!", written with the vowel marks the Arabic voice needs to read them.
const char* const kYaslam = "\xd9\x8a\xd8\xa7 \xd8\xb3\xd9\x84\xd8\xa7\xd9\x85!";  // يا سلام!
const char* const kHala = "\xd9\x87\xd9\x8e\xd9\x84\xd9\x8e\xd8\xa7!";             // هَلَا!

ShoutCopy copy(const char* text, const char* voice, int rate, int pitch, int range, double speed,
               double delay, double gain) {
  return {{voice, text, rate, pitch, range}, speed, delay, gain};
}

// A lead and up to three others: men and women of different age, some a beat late.
std::vector<Shout> makeYaslams() {
  return {
      // An old man, deep and drawn out, a friend agreeing.
      {{copy(kYaslam, "ar+m3", 140, 38, 95, 1.0, 0.0, 1.0),
        copy(kYaslam, "ar+m7", 150, 30, 80, 0.985, 0.07, 0.45)},
       0.24,
       1.2,
       1.5},
      // A woman, delighted, high and bright.
      {{copy(kYaslam, "ar+f2", 165, 72, 100, 1.02, 0.0, 1.0),
        copy(kYaslam, "ar+f4", 170, 64, 90, 1.0, 0.05, 0.4)},
       0.22,
       1.1,
       1.5},
      // A few men together at a wedding.
      {{copy(kYaslam, "ar+m1", 150, 48, 90, 1.0, 0.0, 1.0),
        copy(kYaslam, "ar+m2", 145, 40, 85, 0.99, 0.035, 0.6),
        copy(kYaslam, "ar+m6", 155, 56, 95, 1.015, 0.08, 0.55),
        copy(kYaslam, "ar+m3", 150, 44, 80, 0.975, 0.1, 0.45)},
       0.3,
       1.5,
       1.5},
      // A young man, quick and bright, and a woman after him.
      {{copy(kYaslam, "ar+m6", 152, 62, 100, 1.03, 0.0, 1.0),
        copy(kYaslam, "ar+f5", 172, 66, 90, 1.0, 0.09, 0.45)},
       0.26,
       1.3,
       1.5},
  };
}

std::vector<Shout> makeHalas() {
  return {
      {{copy(kHala, "ar+m1", 120, 50, 95, 1.0, 0.0, 1.0),
        copy(kHala, "ar+m3", 115, 40, 80, 0.985, 0.05, 0.45)},
       0.24,
       1.2,
       1.1},
      {{copy(kHala, "ar+f2", 125, 74, 100, 1.02, 0.0, 1.0),
        copy(kHala, "ar+f5", 118, 66, 90, 0.995, 0.06, 0.45)},
       0.22,
       1.1,
       1.1},
      {{copy(kHala, "ar+m7", 105, 32, 95, 0.98, 0.0, 1.0),
        copy(kHala, "ar+m2", 110, 42, 85, 1.0, 0.04, 0.5)},
       0.28,
       1.4,
       1.2},
      {{copy(kHala, "ar+m6", 130, 58, 100, 1.02, 0.0, 1.0),
        copy(kHala, "ar+m1", 124, 48, 90, 0.99, 0.03, 0.6),
        copy(kHala, "ar+f4", 128, 68, 95, 1.0, 0.07, 0.5),
        copy(kHala, "ar+m2", 120, 40, 85, 0.98, 0.1, 0.45)},
       0.3,
       1.5,
       1.25},
  };
}

// Forward and lively: a lift where speech is clearest, then a soft saturation that makes the
// voices sound pushed rather than read out.
void liven(Samples* s) {
  dsp::Biquad presence = dsp::Biquad::bandPass(2600.0, 0.9);
  dsp::Biquad rumble = dsp::Biquad::highPass(110.0, 0.7);
  float peak = 0.0f;
  for (const float v : *s) peak = std::max(peak, std::fabs(v));
  if (peak <= 0.0f) return;
  constexpr double kDrive = 2.2;
  for (float& v : *s) {
    const double x = rumble.process(v / peak);
    const double lifted = x + 0.5 * presence.process(x);
    v = static_cast<float>(std::tanh(kDrive * lifted) / std::tanh(kDrive));
  }
}

}  // namespace

const std::vector<Shout>& yaslamShouts() {
  static const std::vector<Shout> k = makeYaslams();
  return k;
}

const std::vector<Shout>& halaShouts() {
  static const std::vector<Shout> k = makeHalas();
  return k;
}

std::vector<Utterance> shoutLines() {
  std::vector<Utterance> lines;
  for (const auto* set : {&yaslamShouts(), &halaShouts()}) {
    for (const Shout& s : *set) {
      for (const ShoutCopy& c : s.copies) {
        if (std::find(lines.begin(), lines.end(), c.line) == lines.end()) lines.push_back(c.line);
      }
    }
  }
  return lines;
}

Samples renderShout(const Shout& shout) {
  Samples mix;
  for (const ShoutCopy& c : shout.copies) {
    const Samples voice = resample(speak(c.line), kSampleRate, kSampleRate, c.speed);
    dsp::mixInto(&mix, voice, dsp::samplesFor(c.delay), c.gain);
  }
  liven(&mix);
  constexpr double kTail = 0.22;
  Samples out = withRoom(mix, shout.room, shout.roomSize, kTail);
  const auto most = static_cast<std::size_t>(dsp::samplesFor(shout.maxSeconds));
  if (out.size() > most) {
    out.resize(most);
    dsp::fadeEdges(&out, 0.0, 0.08);
  }
  return out;
}

}  // namespace assetgen
