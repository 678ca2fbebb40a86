// One frame of the playing screen with ten touches sliding over the pads.
#include <benchmark/benchmark.h>

#include "playing_screen.h"

namespace {

void BM_FrameTenSlidingTouches(benchmark::State& state) {
  bench::Screen s;
  const bench::SlidingFingers fingers;
  fingers.land(s.h);
  s.h.run(1);
  long t = 0;
  for (auto _ : state) {
    fingers.slide(s.h, t++);
    s.h.run(1);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameTenSlidingTouches);

}  // namespace
