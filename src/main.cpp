// nay: the instrument. `nay --headless ...` runs it without a window (see the README).
#include <cstring>
#include <iostream>

#include "platform/headless/runner.h"

#if defined(NAY_HAVE_SDL)
#include "platform/sdl/sdl_app.h"
#endif

int main(int argc, char** argv) {
  // Reports through the exit status alone whether this build has a window: 0 with SDL, 1 without.
  if (argc >= 2 && std::strcmp(argv[1], "--has-window") == 0) {
#if defined(NAY_HAVE_SDL)
    return 0;
#else
    return 1;
#endif
  }
  if (argc >= 2 && std::strcmp(argv[1], "--headless") == 0) {
    // Program name and --headless are dropped, so the runner gets just the arguments after them.
    return headless::runHeadless(argc - 2, argv + 2);
  }
#if defined(NAY_HAVE_SDL)
  return sdl::runWindow(argc - 1, argv + 1);
#else
  std::cerr << "nay: this build has no window; use nay --headless (for example "
               "nay --headless --script FILE --wav out.wav)\n";
  return 1;
#endif
}
