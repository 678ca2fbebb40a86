/*
 * Plays a scripted user on a background thread, which starts in the constructor and sends finger
 * events through SDL's queue to whoever polls it. The script's waits go through pause, which also
 * watches stop_, so the destructor can end a run early. Only cardShown_ and stop_ are read while
 * other threads may change them.
 */
#include "platform/sdl/probe_taps.h"

#include <SDL.h>

#include <chrono>
#include <random>

#include "assets/catalog.h"
#include "pads/pad_table.h"
#include "platform/sdl/card_layout.h"

namespace sdl {
namespace {

constexpr SDL_TouchID kProbeDevice = 77;  // any id but SDL's made-up ones
constexpr Point kPlay{302, 314};

// Scene position of the first placement of this type, or (-1, -1) when there is none.
Point placedAt(assets::Obj type) {
  int n = 0;
  const assets::Placement* placed = assets::placements(&n);
  for (int i = 0; i < n; ++i)
    if (placed[i].type == type) return {placed[i].x, placed[i].y};
  return {-1, -1};
}

}  // namespace

ProbeTaps::ProbeTaps(int taps, Point points, Letterbox scene, const std::atomic<bool>& cardShown,
                     unsigned seed)
    : points_(points), scene_(scene), cardShown_(cardShown) {
  // Started in the body, once the members that run uses are initialised.
  thread_ = std::thread([this, taps, seed] { run(taps, seed); });
}

ProbeTaps::~ProbeTaps() {
  // Must come before the join, which would otherwise wait for the whole script.
  stop_.store(true);
  thread_.join();
}

bool ProbeTaps::pause(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (stop_.load()) return false;
    // Short sleeps let a stop be noticed after about 2 ms instead of after the full wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return !stop_.load();
}

void ProbeTaps::push(unsigned type, Point windowPoint) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = kProbeDevice;
  e.tfinger.fingerId = finger_;
  // SDL gives touch positions as fractions of the window: 240 of 480 points is 0.5.
  e.tfinger.x = static_cast<float>(windowPoint.x / points_.x);
  e.tfinger.y = static_cast<float>(windowPoint.y / points_.y);
  e.tfinger.pressure = 1;
  SDL_PushEvent(&e);  // stamps the event with the time of the push
}

void ProbeTaps::tapWindow(Point windowPoint, int holdMs) {
  ++finger_;
  push(SDL_FINGERDOWN, windowPoint);
  // The result is ignored so that the finger still goes up when stopping.
  pause(holdMs);
  push(SDL_FINGERUP, windowPoint);
}

void ProbeTaps::tap(Point scenePoint, int holdMs) {
  tapWindow(scene_.toTarget(scenePoint), holdMs);
}

void ProbeTaps::run(int taps, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pad(0, game::kPads - 1), hold(40, 250), gap(90, 400);
  const Rect close = layoutCard(points_.x, points_.y).close;
  const Point closeAt{close.x + close.w / 2, close.y + close.h / 2};
  if (!pause(800)) return;
  tap(kPlay, 60);
  for (int i = 0; i < taps; ++i) {
    if (!pause(gap(rng))) return;
    if (cardShown_.load()) {
      tapWindow(closeAt, 50);
      // Gives the game time to take the card down before the pad is tapped.
      if (!pause(gap(rng))) return;
    }
    tap(placedAt(game::padType(pad(rng))), hold(rng));
  }
  // Lets the last tap's sound start before quitting; a stopped run returns without a quit event.
  if (!pause(700)) return;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

}  // namespace sdl
