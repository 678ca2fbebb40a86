// One frame of the playing screen with ten touches sliding over the pads.
#include <benchmark/benchmark.h>

#include <cmath>

#include "support/harness.h"

namespace {

void BM_FrameTenSlidingTouches(benchmark::State& state) {
  testing_game::Harness h;
  h.trace = eng::Trace();  // no trace: measure the game, not the JSON
  h.run(1);
  h.pressPlay();
  h.run(1);
  // Ten fingers spread over the four nays, each sliding up and down its nay's holes.
  const double xs[10] = {90, 90, 235, 235, 235, 380, 380, 525, 525, 525};
  for (int tp = 0; tp < 10; ++tp) h.down(tp, xs[tp], 440 + 40.0 * tp);
  h.run(1);
  long t = 0;
  for (auto _ : state) {
    for (int tp = 0; tp < 10; ++tp) {
      const double phase = static_cast<double>(t + 13 * tp) * 0.05;
      h.move(tp, xs[tp], 620 + 190 * std::sin(phase));
    }
    h.run(1);
    ++t;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameTenSlidingTouches);

}  // namespace
