// `nay` with a window: the instrument as players use it, with SDL2 for the window, touches,
// keys and the audio device.
#pragma once

namespace sdl {

// argv holds the options after the program name. Returns the exit code: 0 done, 1 no display
// or the assets could not be used, 2 bad options.
int runWindow(int argc, const char* const* argv);

}  // namespace sdl
