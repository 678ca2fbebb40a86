/*
 * Loops over the pad table to cut or fade notes.
 */
#include "recorder/pad_voices.h"

#include "pads/pad_table.h"
#include "shell/actor.h"

namespace game {
namespace {

constexpr int kFadeMs = 500;

}  // namespace

void silencePadsAtFullGain(eng::Engine& e) {
  for (int p = 0; p < kPads; ++p) stop(e, padSound(p));
  // Follows the stops, so that no note faded to silence is heard again as its gain returns.
  for (int p = 0; p < kPads; ++p) setGain(e, padSound(p), 1);
}

void fadeAllPads(eng::Engine& e) {
  for (int p = 0; p < kPads; ++p) rampGain(e, padSound(p), 0, kFadeMs);
}

}  // namespace game
