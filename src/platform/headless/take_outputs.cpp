/*
 * Reads the take a run starts with and writes the one it ends with, reporting failures on standard
 * error.
 */
#include "platform/headless/take_outputs.h"

#include <iostream>

#include "export/take_file.h"
#include "export/take_files.h"

namespace headless {

bool readTakeIn(const Options& opt, std::optional<take::Take>* out) {
  if (opt.takeIn.empty()) return true;
  take::Take t;
  std::string error;
  if (!take::readTakeFile(opt.takeIn, &t, &error)) {
    std::cerr << error << "\n";
    return false;
  }
  *out = std::move(t);
  return true;
}

int writeTakeOutputs(const Options& opt, eng::Engine& engine, const audio::SampleBank& bank) {
  const bool sound = !opt.takeWav.empty() || !opt.takeMidi.empty();
  if (!sound && opt.takeOut.empty()) return 0;
  // One copy serves all the files, so they hold the same take.
  const std::optional<take::Take> t = take::copyTake(engine);
  int status = 0;
  std::string error;
  // A failed WAV skips the MIDI file, as the conditions stop at the first failure. The take file
  // below is still tried, and status remembers the fault.
  if (sound) {
    if (!t) {
      std::cerr << "no take to export\n";
      status = 1;
    } else if ((!opt.takeWav.empty() && !take::writeTakeWav(*t, bank, opt.takeWav, &error)) ||
               (!opt.takeMidi.empty() && !take::writeTakeMidi(*t, opt.takeMidi, &error))) {
      std::cerr << error << "\n";
      status = 1;
    }
  }
  if (!opt.takeOut.empty()) {
    if (!t) {
      std::cerr << "no take to save\n";
      status = 1;
    } else if (!take::writeTakeFile(*t, opt.takeOut, &error)) {
      std::cerr << error << "\n";
      status = 1;
    }
  }
  return status;
}

}  // namespace headless
