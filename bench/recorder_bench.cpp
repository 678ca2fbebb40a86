// The recording strip at scale: a take of 100,000 dots being dropped and cleared, frames while
// recording over it, and a reading stick passing over it.
#include <benchmark/benchmark.h>

#include "playing_screen.h"

namespace {

constexpr int kDots = 100000;

using bench::dropTake;
using bench::Screen;

// Ten dots per pixel, as a busy take would leave them, then Clear and the frame that frees
// them.
void BM_DropAndClear100kDots(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    dropTake(s.e(), kDots, 10);
    game::clearStrip(s.e());
    s.h.run(1);
  }
  state.SetItemsProcessed(state.iterations() * kDots);
}
BENCHMARK(BM_DropAndClear100kDots)->Unit(benchmark::kMillisecond);

// One frame while recording, with the writing stick moving on past 100,000 dots behind it
// (range 0: an empty strip, for comparison).
void BM_FrameWhileRecording(benchmark::State& state) {
  Screen s;
  dropTake(s.e(), static_cast<int>(state.range(0)), 10);
  for (auto _ : state) s.h.run(1);
}
BENCHMARK(BM_FrameWhileRecording)->Arg(0)->Arg(kDots)->Unit(benchmark::kMicrosecond);

// One frame of a pass over a take of 100,000 dots, one per pixel (a take of about 28 minutes),
// so that nearly every frame replays a dot. A pass that reaches the end dot starts again.
void BM_FramePassOver100kDots(benchmark::State& state) {
  Screen s;
  dropTake(s.e(), kDots, 1);
  game::stopWriting(s.e());
  game::startPass(s.e());
  for (auto _ : state) {
    s.h.run(1);
    if (!game::exists(s.e(), assets::Obj::O_reading_stick)) game::startPass(s.e());
  }
}
BENCHMARK(BM_FramePassOver100kDots)->Unit(benchmark::kMicrosecond);

// The frames in which a pass reaches the end dot: the one that meets it makes every dot
// readable again, so it costs in proportion to the take.
void BM_EndOfPass(benchmark::State& state) {
  Screen s;
  dropTake(s.e(), static_cast<int>(state.range(0)), 1);
  const double endX = game::first(s.e(), assets::Obj::O_writing_stick)->x;
  game::stopWriting(s.e());
  for (auto _ : state) {
    state.PauseTiming();
    game::startPass(s.e());
    game::first(s.e(), assets::Obj::O_reading_stick)->x = endX - 2;
    state.ResumeTiming();
    while (game::exists(s.e(), assets::Obj::O_reading_stick)) s.h.run(1);
  }
}
BENCHMARK(BM_EndOfPass)->Arg(1000)->Arg(kDots)->Unit(benchmark::kMicrosecond);

// The same frame with no take, for comparison.
void BM_FrameIdle(benchmark::State& state) {
  Screen s;
  for (auto _ : state) s.h.run(1);
}
BENCHMARK(BM_FrameIdle)->Unit(benchmark::kMicrosecond);

}  // namespace
