// The recording strip at scale: a take of 100,000 dots being dropped and cleared, frames while
// recording over it, and a reading stick passing over it.
#include <benchmark/benchmark.h>

#include "recorder/dot_kinds.h"
#include "recorder/strip.h"
#include "support/harness.h"

namespace {

constexpr int kDots = 100000;

// The playing screen with no trace: the game is measured, not the JSON.
struct Screen {
  testing_game::Harness h{headless::ScriptedAds::kNever};
  Screen() {
    h.trace = eng::Trace();
    h.run(1);
    h.pressPlay();
    h.run(1);
  }
  eng::Engine& e() { return h.engine(); }
};

// Drops `dots` dots of the 84 flagged kinds in turn, `perPixel` at each x, moving the writing
// stick by hand as its frames would.
void dropTake(eng::Engine& e, int dots, int perPixel) {
  game::startWriting(e);
  eng::Instance* stick = game::first(e, assets::Obj::O_writing_stick);
  for (int i = 0; i < dots; ++i) {
    game::dropDot(e, game::dotKind(i % (game::kDotKinds - 1)));
    if ((i + 1) % perPixel == 0) stick->x += 1;
  }
}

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

// The same frame with no take, for comparison.
void BM_FrameIdle(benchmark::State& state) {
  Screen s;
  for (auto _ : state) s.h.run(1);
}
BENCHMARK(BM_FrameIdle)->Unit(benchmark::kMicrosecond);

}  // namespace
