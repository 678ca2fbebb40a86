// --take-wav and --take-midi: the take the scene holds after the last frame, as files.
#pragma once

#include "audio/sample_bank.h"
#include "engine/engine.h"
#include "platform/headless/options.h"

namespace headless {

// Writes the files the options ask for; 0 done (or none asked for), 1 no take is held or a
// file could not be written, with a message on standard error.
int writeTakeOutputs(const Options& opt, eng::Engine& engine, const audio::SampleBank& bank);

}  // namespace headless
