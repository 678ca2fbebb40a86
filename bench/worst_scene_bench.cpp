// The heaviest frame a player meets: ten fingers sliding over the pads, the loop panel open
// with its fourteen selectors and a pass replaying a take. The argument is the take's size in
// dots, one per pixel of strip, so every take replays about one dot a frame and only its length
// differs: a long take must cost no more per frame than a short one.
#include <benchmark/benchmark.h>

#include "playing_screen.h"

namespace {

void BM_WorstSceneFrame(benchmark::State& state) {
  const int dots = static_cast<int>(state.range(0));
  bench::Screen s;
  bench::openLoopPanel(s.h);
  if (bench::selectorCount(s.e()) != game::kSelectors) {
    state.SkipWithError("the loop panel did not open");
    return;
  }
  if (dots > 0) bench::recordTake(s.e(), dots, 1);
  game::startPass(s.e());
  const bench::SlidingFingers fingers;
  fingers.land(s.h);
  s.h.run(1);
  long t = 0;
  // Two untimed seconds with the trace on, to see that the pass replays what it meets.
  s.h.trace = eng::Trace::memory();
  int replays = 0;
  for (int f = 0; f < 120; ++f) {
    fingers.slide(s.h, t++);
    replays += bench::replayedNotes(s.h.run(1));
  }
  s.h.trace = eng::Trace();
  if ((replays > 0) != (dots > 0)) {
    state.SkipWithError("the pass does not replay the take");
    return;
  }
  long passes = 1;
  for (auto _ : state) {
    fingers.slide(s.h, t++);
    s.h.run(1);
    if (!game::exists(s.e(), assets::Obj::O_reading_stick)) {
      game::startPass(s.e());
      ++passes;
    }
  }
  state.counters["dots"] = dots;
  state.counters["replays_2s"] = replays;
  state.counters["passes"] = static_cast<double>(passes);
  state.counters["instances"] = s.e().scene().liveCount();
}
BENCHMARK(BM_WorstSceneFrame)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
