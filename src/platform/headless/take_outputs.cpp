/*
 * Copies the take out of the engine and writes it as a WAV file, a MIDI file or both.
 */
#include "platform/headless/take_outputs.h"

#include <iostream>

#include "export/take.h"
#include "export/take_files.h"

namespace headless {

int writeTakeOutputs(const Options& opt, eng::Engine& engine, const audio::SampleBank& bank) {
  if (opt.takeWav.empty() && opt.takeMidi.empty()) return 0;
  const std::optional<take::Take> t = take::copyTake(engine);
  if (!t) {
    std::cerr << "no take to export\n";
    return 1;
  }
  std::string error;
  // An empty path means that file is not wanted. The WAV goes first, and if it fails the MIDI file
  // is not tried.
  if ((!opt.takeWav.empty() && !take::writeTakeWav(*t, bank, opt.takeWav, &error)) ||
      (!opt.takeMidi.empty() && !take::writeTakeMidi(*t, opt.takeMidi, &error))) {
    std::cerr << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace headless
