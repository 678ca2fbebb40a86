// `nay --headless`: runs the app with no window and no audio device, frame by frame, as fast
// as it can, from an input script to a trace, a WAV and PNG shots.
#pragma once

namespace headless {

// argv holds the options after --headless. Returns the process exit code: 0 done, 1 the
// assets or an output could not be used (or no take was held to write), 2 bad options, a bad
// script or a take file that cannot be read.
int runHeadless(int argc, const char* const* argv);

}  // namespace headless
