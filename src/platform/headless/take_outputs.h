// The runner's takes: --take-in puts a take file on the strip, --take-wav, --take-midi and
// --take-out write the take the scene holds after the last frame.
#pragma once

#include <optional>

#include "audio/sample_bank.h"
#include "engine/engine.h"
#include "export/take.h"
#include "platform/headless/options.h"

namespace headless {

// The take of --take-in; false, with its name and fault on standard error, if it cannot be
// read. Nothing (and true) without the option.
bool readTakeIn(const Options& opt, std::optional<take::Take>* out);

// Writes the files the options ask for; 0 done (or none asked for), 1 no take is held or a
// file could not be written, with a message on standard error.
int writeTakeOutputs(const Options& opt, eng::Engine& engine, const audio::SampleBank& bank);

}  // namespace headless
