// The window's command line. --frames, --trace, --dump, --seed and --assets mean what they mean
// for the headless runner, so the real input and audio path can be checked the same way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sdl {

struct WindowOptions {
  std::int64_t frames = -1;  // -1: until the window is closed
  std::string trace;         // "-": standard output
  std::vector<std::int64_t> dumps;
  std::uint64_t seed = 1;
  std::string assets;
  int width = 0, height = 0;  // window points; 0: fitted to the display
  bool latencyReport = false;
  int probeTaps = 0;       // taps pushed as finger events for the latency report
  std::string audioClock;  // per-frame audio position log, for tests of the captured sound
  // Who paints the scene: the window's renderer from the draw list ("gpu"), the software
  // renderer's framebuffer ("software"), or "auto": the GPU unless SDL has only software.
  std::string draw = "auto";
  bool fresh = false;  // start without the take kept from the last run
  bool help = false;
};

inline constexpr const char* kWindowUsage =
    "usage: nay [--window WxH] [--frames N] [--trace FILE] [--dump F]... [--seed N]\n"
    "           [--assets DIR] [--latency-report] [--probe-taps N] [--audio-clock FILE]\n"
    "           [--draw auto|gpu|software] [--fresh]\n"
    "       nay --headless ...   runs without a window (see the README)\n";

// Returns false with a message on a bad command line.
bool parseWindowOptions(int argc, const char* const* argv, WindowOptions* out, std::string* error);

}  // namespace sdl
