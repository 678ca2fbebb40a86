// The title tune music_mm: a nay melody in Bayati over a hummed drone and a soft frame drum
// playing the maqsum rhythm, four bars at 96 beats a minute (10 s). Everything is laid into a
// circular buffer, so what rings past the end continues at the start and the tune loops
// without a seam.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "choir.h"
#include "dsp.h"
#include "fluid.h"
#include "nay_phrase.h"
#include "recipes.h"
#include "room.h"
#include "tuning.h"

namespace assetgen {
namespace {

constexpr double kBeat = 0.625;  // 96 beats a minute
constexpr int kBeats = 16;
constexpr double kLoopSeconds = kBeat * kBeats;

// The melody's player: a mellow nay, less breathy than the pads so it sits over the drum.
constexpr NayVoice kPlayer{.harmonicsDb = {0, -9, -15, -21, -26, -31, -36, -41},
                           .tilt = 18.0,
                           .breath = 0.9,
                           .hiss = 0.9,
                           .brightness = 0.35,
                           .vibratoRate = 5.2,
                           .vibratoCents = 12.0,
                           .vibratoDelay = 0.15,
                           .attack = 0.07,
                           .unsteadiness = 0.8};

// Degrees of Bayati on D4 and lengths in beats, two bars to a breath; each breath adds up to
// eight beats, the last note shortened by the breath taken before the next.
using Bar = std::vector<std::pair<int, double>>;
const std::array<Bar, 2>& melody() {
  static const std::array<Bar, 2> k{{
      {{4, 1.5}, {3, 0.5}, {2, 1.0}, {1, 0.5}, {2, 0.5}, {3, 2.0}, {2, 0.5}, {1, 0.5}, {0, 1.0}},
      {{0, 0.5},
       {2, 0.5},
       {3, 1.0},
       {4, 1.0},
       {5, 0.5},
       {4, 0.5},
       {3, 1.0},
       {2, 0.5},
       {1, 0.5},
       {0, 1.0},
       {-1, 0.5},
       {0, 0.5}},
  }};
  return k;
}

constexpr double kBreathGap = 0.16;  // seconds of each breath's end given to the release
constexpr double kPickup = 0.1;      // seconds of the loop's end heard before the downbeat

void addMelody(Samples* loop, std::uint64_t seed) {
  double at = 0.0;
  for (std::size_t b = 0; b < melody().size(); ++b) {
    Phrase p;
    double beats = 0.0;
    for (const auto& [degree, length] : melody()[b]) {
      const bool repeated =
          !p.notes.empty() &&
          p.notes.back().cents == tuning::degreeCents(tuning::kBayati, tuning::kD4, degree);
      p.notes.push_back({tuning::degreeCents(tuning::kBayati, tuning::kD4, degree), length * kBeat,
                         repeated || length >= 1.0});
      beats += length;
    }
    p.notes.back().seconds -= kBreathGap;
    p.lastRelease = kBreathGap + 0.12;
    Samples breath = renderNayPhrase(kPlayer, p, seed + b);
    dsp::scaleToPeak(&breath, 0.8);
    dsp::mixWrapped(loop, breath, dsp::samplesFor(at));
    at += beats * kBeat;
  }
}

// The drone: a hummed D3 with a softer A3 above it, each as two long notes that fade into each
// other, laid round the loop so it never breaks.
void addDrone(Samples* loop, std::uint64_t seed) {
  fluid::Synth synth;
  const double half = kLoopSeconds / 2.0, fade = 1.5;
  // Pitch and level (RMS, against a melody peaking near 1) of the two hummed notes.
  const std::array<std::pair<double, double>, 2> kVoices{
      {{tuning::kD4 - 1200, 0.07}, {tuning::kD4 - 500, 0.035}}};
  for (const auto& [cents, gain] : kVoices) {
    for (int k = 0; k < 2; ++k) {
      SungLine hum;
      hum.program = fluid::kVoiceOohs;
      hum.steps = {{0.0, cents}};
      hum.seconds = half + fade;
      hum.vibratoCents = 5.0;
      hum.velocity = 70;
      hum.loudness = dsp::Curve{{0.0, 0.0}, {fade, 1.0}, {half, 1.0}, {half + fade, 0.0}};
      hum.seed = seed++;
      Samples note = renderSung(synth, hum);
      const double level = dsp::rmsOf(note, fade, half);
      dsp::mixWrapped(loop, note, dsp::samplesFor(k * half - fade / 2.0),
                      level > 0.0 ? gain / level : 0.0);
    }
  }
}

// Frame-drum strokes from the sound font's percussion, as a riq plays them: the deep "dum" in
// the middle of the skin (a soft floor tom), the dry "tek" at the rim (a bongo), and the riq's
// jingles, which ring with every stroke and alone on the ghost notes.
enum class Stroke { Dum, Tek, Jingle };

Samples renderDrum(fluid::Synth& synth, int key, int velocity) {
  fluid::Note n;
  n.bank = fluid::kPercussionBank;
  n.program = 0;
  n.cents = 100.0 * (key - 69);
  n.velocity = velocity;
  n.hold = 0.2;
  n.tail = 0.8;
  Samples hit = synth.render(n);
  dsp::scaleToPeak(&hit, 1.0);
  return hit;
}

Samples renderStroke(fluid::Synth& synth, Stroke s) {
  constexpr int kLowFloorTom = 41, kHiBongo = 60, kTambourine = 54;
  Samples jingle = renderDrum(synth, kTambourine, 70);
  if (s == Stroke::Jingle) return jingle;
  Samples skin =
      s == Stroke::Dum ? renderDrum(synth, kLowFloorTom, 80) : renderDrum(synth, kHiBongo, 90);
  dsp::mixInto(&skin, jingle, 0, 0.3);
  dsp::scaleToPeak(&skin, 1.0);
  return skin;
}

// Maqsum in eighths: dum tek . tek dum . tek (jingle).
void addDrum(Samples* loop) {
  struct Hit {
    int eighth;
    Stroke stroke;
    double level;
  };
  constexpr std::array<Hit, 7> kBar{{
      {0, Stroke::Dum, 1.0},
      {1, Stroke::Tek, 0.7},
      {3, Stroke::Tek, 0.6},
      {4, Stroke::Dum, 0.85},
      {5, Stroke::Jingle, 0.25},
      {6, Stroke::Tek, 0.7},
      {7, Stroke::Jingle, 0.35},
  }};
  fluid::Synth synth;
  const std::array<Samples, 3> strokes{renderStroke(synth, Stroke::Dum),
                                       renderStroke(synth, Stroke::Tek),
                                       renderStroke(synth, Stroke::Jingle)};
  for (int bar = 0; bar < kBeats / 4; ++bar) {
    for (const Hit& h : kBar) {
      const double at = (bar * 8 + h.eighth) * kBeat / 2.0;
      dsp::mixWrapped(loop, strokes[static_cast<std::size_t>(h.stroke)], dsp::samplesFor(at),
                      0.45 * h.level);
    }
  }
}

Samples renderTune() {
  Samples loop(static_cast<std::size_t>(dsp::samplesFor(kLoopSeconds)), 0.0f);
  addDrone(&loop, dsp::seedFrom("music_mm drone"));
  addDrum(&loop);
  addMelody(&loop, dsp::seedFrom("music_mm"));
  addRoomToLoop(&loop, 0.28, 1.4);
  // The file starts a moment before the first downbeat, in the breath the player takes between
  // phrases, so that the join falls where the drone holds alone rather than on a drum stroke.
  const auto pickup = static_cast<std::size_t>(dsp::samplesFor(kPickup));
  std::rotate(loop.begin(), loop.end() - static_cast<long>(pickup), loop.end());
  return loop;
}

}  // namespace

SoundGroup musicSounds() {
  return {"music", {{"music_mm", renderTune, Loudness::Music}}};
}

}  // namespace assetgen
