// window.nay.exportTake(): the page asks for the take held at that moment, as a WAV and a MIDI
// file, which the wasm side writes into its in-memory file system for the page to pick up.
#pragma once

#include "audio/sample_bank.h"
#include "engine/engine.h"

namespace web {

inline constexpr const char* kTakeWavPath = "/tmp/nay-take.wav";
inline constexpr const char* kTakeMidiPath = "/tmp/nay-take.mid";

// The game whose take is exported and the sounds it is rendered from; both outlive the page.
void offerTakeExport(eng::Engine& engine, const audio::SampleBank& samples);

}  // namespace web
