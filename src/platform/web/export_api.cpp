/*
 * Remembers the engine and samples it is offered, then writes the current take to two files when
 * the page calls in.
 */
#include "platform/web/export_api.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <optional>

#include "export/take.h"
#include "export/take_files.h"

namespace web {
namespace {

// Borrowed, not owned; null until offerTakeExport has run, which the page sees as no take.
eng::Engine* gEngine = nullptr;
const audio::SampleBank* gSamples = nullptr;

}  // namespace

void offerTakeExport(eng::Engine& engine, const audio::SampleBank& samples) {
  gEngine = &engine;
  gSamples = &samples;
}

}  // namespace web

extern "C" {

// 1: both files written (kTakeWavPath, kTakeMidiPath); 0: no take is held; -1: writing failed.
EMSCRIPTEN_KEEPALIVE int nay_export_take() {
  if (web::gEngine == nullptr || web::gSamples == nullptr) return 0;
  const std::optional<take::Take> t = take::copyTake(*web::gEngine);
  if (!t) return 0;
  std::string error;
  // The WAV goes first, and if it fails the MIDI file is not attempted.
  if (!take::writeTakeWav(*t, *web::gSamples, web::kTakeWavPath, &error) ||
      !take::writeTakeMidi(*t, web::kTakeMidiPath, &error)) {
    std::fprintf(stderr, "nay: %s\n", error.c_str());
    return -1;
  }
  return 1;
}

}  // extern "C"
