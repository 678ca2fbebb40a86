// window.nay.exportTake(): the page asks for the take held at that moment, as a WAV and a MIDI
// file, which the wasm side writes into its in-memory file system for the page to pick up.
#pragma once

#include <string>

#include "audio/sample_bank.h"
#include "engine/engine.h"

namespace web {

inline constexpr const char* kTakeWavPath = "/tmp/nay-take.wav";
inline constexpr const char* kTakeMidiPath = "/tmp/nay-take.mid";

// The game whose take is exported and the bank it is rendered from; both outlive the page.
// Where that bank is not complete (the sounds live in the audio worklet, not on this thread),
// an export decodes the sounds its take plays from `assetDir`/sounds/*.ogg into a bank of its
// own, as the render reaches them, and lets them go when the files are written.
void offerTakeExport(eng::Engine& engine, const audio::SampleBank& samples,
                     const std::string& assetDir);

}  // namespace web
