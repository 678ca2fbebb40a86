// Recorded instruments and voices from the General MIDI sound font, rendered offline through
// fluidsynth: no audio driver, fixed settings, no reverb or chorus, one note at a time, so that
// every run gives the same samples.
#pragma once

#include "dsp.h"
#include "recipes.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace assetgen::fluid {

// General MIDI programs (numbered from 0) used by the generator.
inline constexpr int kChoirAahs = 52;
inline constexpr int kVoiceOohs = 53;
inline constexpr int kPercussionBank = 128;

struct Note {
  int bank = 0;
  int program = kChoirAahs;
  int velocity = 100;  // 1..127
  double cents = 0.0;  // pitch from A4 = 440 Hz; for percussion, the drum is key 69 + cents/100
  double hold = 1.0;   // seconds from note-on to note-off
  double tail = 0.5;   // seconds rendered after note-off
  dsp::Curve bend;     // cents added to `cents` over the note's time (empty: none)
};

// One synth with the sound font loaded, made by each sound for its own notes: a synth carries a
// trace of one note into the first block of the next, so a sound's notes always go through a
// synth of their own, in the same order. Not shared between threads.
class Synth {
 public:
  Synth();  // throws std::runtime_error naming the sound font when it cannot be loaded
  ~Synth();
  Synth(const Synth&) = delete;
  Synth& operator=(const Synth&) = delete;

  // The note alone, mono, hold + tail seconds long. Throws if the preset is missing.
  Samples render(const Note& note);

 private:
  _fluid_hashtable_t* settings_ = nullptr;
  _fluid_synth_t* synth_ = nullptr;
  int font_ = -1;
};

// Silences fluidsynth's own messages; call once before any thread starts.
void quietLogs();

}  // namespace assetgen::fluid
