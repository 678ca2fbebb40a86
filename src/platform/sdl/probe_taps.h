// Taps for the latency report, pushed into SDL's event queue from a thread of their own so
// that they land at any moment of the frame, as fingers do: Play, the interstitial's close
// button when it is up, then `taps` taps on random pads, then quit.
#pragma once

#include <atomic>
#include <thread>

#include "platform/common/letterbox.h"

namespace sdl {

using common::Letterbox;
using common::PixelRect;
using common::Point;

class ProbeTaps {
 public:
  // `points`: the window's size in points; `scene`: the scene within it. Neither may change
  // while the taps run.
  ProbeTaps(int taps, Point points, Letterbox scene, const std::atomic<bool>& cardShown,
            unsigned seed);
  ~ProbeTaps();
  ProbeTaps(const ProbeTaps&) = delete;
  ProbeTaps& operator=(const ProbeTaps&) = delete;

 private:
  void run(int taps, unsigned seed);
  bool pause(int ms);  // false once stopping
  void tap(Point scenePoint, int holdMs);
  void tapWindow(Point windowPoint, int holdMs);
  void push(unsigned type, Point windowPoint);

  const Point points_;
  const Letterbox scene_;
  const std::atomic<bool>& cardShown_;
  std::atomic<bool> stop_{false};
  long long finger_ = 0;
  std::thread thread_;
};

}  // namespace sdl
