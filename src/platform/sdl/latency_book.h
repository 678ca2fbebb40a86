// The latency probe's books, kept on the game thread: for each frame in which a touch went
// down and a sound was started, the touch's event time and the number of that frame's first
// play; the audio callback's marks then say when that play was first mixed.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/callback_mix.h"

namespace sdl {

struct LatencyStats {
  int count = 0;
  double medianMs = 0;
  double p99Ms = 0;
};

class LatencyBook {
 public:
  // After a frame: the earliest touch-down of the frame, and the play count before and after.
  void frame(std::optional<std::uint32_t> firstDownMs, std::uint64_t playsBefore,
             std::uint64_t playsAfter);
  // A mark from the callback.
  void mark(const MixMark& m);

  LatencyStats stats() const;
  std::string report() const;  // one line for standard output

 private:
  struct Pending {
    std::uint64_t play;  // the frame's first play, counted from 1
    std::uint32_t downMs;
  };
  std::deque<Pending> pending_;
  std::vector<double> samples_;
};

// The nearest-rank percentile `p` (0 to 100] of unsorted values; 0 for none.
double percentile(std::vector<double> values, double p);

}  // namespace sdl
