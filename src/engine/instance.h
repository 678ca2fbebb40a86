// An instance of an object type: position, motion, picture state, frame timers and the
// handlers that its type overrides.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/input.h"
#include "engine/types.h"

namespace eng {

class Engine;
class Canvas;
class VarSink;

class Instance {
 public:
  Instance() = default;
  virtual ~Instance() = default;
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // ---- handlers ---------------------------------------------------------------------------
  virtual void onCreate() {}
  virtual void onGameStart() {}   // once, at the app's first start of the scene
  virtual void onSceneStart() {}  // at every start of the scene
  virtual void onTimer(int /*timer*/) {}
  virtual void onKeyRelease(Key /*key*/) {}
  virtual void onPointerPress() {}  // the single-pointer press landed on this instance
  virtual void onStep() {}
  virtual void onOverlap(Instance& /*other*/) {}
  virtual void onUser(int /*n*/) {}                  // custom handlers, run by number
  virtual void onDraw(Canvas& canvas);               // default: its picture
  virtual void describe(VarSink& /*vars*/) const {}  // every field the type defines

  // ---- identity -----------------------------------------------------------------------------
  TypeId type() const { return type_; }
  bool alive() const { return alive_; }
  std::uint64_t serial() const { return serial_; }
  Engine& engine() const { return *engine_; }
  void destroy();

  // ---- position and motion ------------------------------------------------------------------
  double x = 0, y = 0;
  double hspeed = 0, vspeed = 0;  // added to x and y every frame; up is negative y
  // Direction in degrees, counter-clockwise from the right (90 is up).
  void setMotion(double direction, double speed);
  void setSpeed(double speed);  // keeps the direction
  double speed() const;
  double direction() const;

  // ---- picture --------------------------------------------------------------------------------
  PictureId picture = kNoPicture;
  double frame = 0;      // wraps over the picture's frames
  double animSpeed = 0;  // frames advanced per frame
  double xscale = 1, yscale = 1, angle = 0, alpha = 1;
  bool visible = true;
  int layer = 0;  // drawn in rising order
  void show(PictureId pic, double frameIndex, double speed) {
    picture = pic;
    frame = frameIndex;
    animSpeed = speed;
  }
  // The touch and collision box at the current position and scale.
  Box bbox() const;

  // ---- frame timers -------------------------------------------------------------------------
  // Armed with n in frame F, a timer runs out in frame F + n; n <= 0 disarms it.
  void arm(int timer, int frames);
  void disarm(int timer) {
    if (due_ != nullptr) (*due_)[static_cast<std::size_t>(timer)] = -1;
  }
  bool armed(int timer) const { return dueFrame(timer) >= 0; }
  std::int64_t dueFrame(int timer) const {
    return due_ != nullptr ? (*due_)[static_cast<std::size_t>(timer)] : -1;
  }

 private:
  friend class Scene;
  Engine* engine_ = nullptr;
  TypeId type_ = 0;
  bool alive_ = true;
  bool strip_ = false;
  std::uint64_t serial_ = 0;
  double direction_ = 0;  // kept while the speed is 0
  // The timers' due frames, -1 where not armed. Made at the first arm: the dots of a long take
  // are never timed and would otherwise carry twelve each.
  std::unique_ptr<std::array<std::int64_t, kTimers>> due_;
};

}  // namespace eng
