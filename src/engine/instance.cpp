/*
 * Works out an instance's motion, box and timers. hspeed and vspeed hold the motion; speed and
 * direction are derived from them, and direction_ answers only while both are 0. The picture
 * table, the frame number and the scene are reached through engine_, which Scene::create() sets
 * after construction, so a constructor can't arm timers or destroy the instance.
 */
#include "engine/instance.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas.h"
#include "engine/engine.h"

namespace eng {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Exact for the right angles, so that motion along the axes stays on whole pixels.
void unitVector(double degrees, double* cx, double* cy) {
  // fmod keeps the sign: -90 becomes 270 and so meets an exact case.
  double d = std::fmod(degrees, 360.0);
  if (d < 0) d += 360.0;
  if (d == 0) {
    *cx = 1, *cy = 0;
  } else if (d == 90) {
    *cx = 0, *cy = -1;
  } else if (d == 180) {
    *cx = -1, *cy = 0;
  } else if (d == 270) {
    *cx = 0, *cy = 1;
  } else {
    *cx = std::cos(d * kPi / 180.0);
    *cy = -std::sin(d * kPi / 180.0);
  }
}

}  // namespace

void Instance::onDraw(Canvas& canvas) {
  canvas.picture(*this);
}

void Instance::destroy() {
  engine_->scene().destroy(*this);
}

void Instance::setMotion(double direction, double speed) {
  // Kept so that setMotion(90, 0) and then setSpeed(4) still moves up, with vspeed -4.
  direction_ = direction;
  double cx = 0, cy = 0;
  unitVector(direction, &cx, &cy);
  hspeed = speed * cx;
  vspeed = speed * cy;
}

void Instance::setSpeed(double speed) {
  setMotion(direction(), speed);
}

double Instance::speed() const {
  return std::hypot(hspeed, vspeed);
}

double Instance::direction() const {
  if (hspeed == 0 && vspeed == 0) return direction_;
  double d = std::atan2(-vspeed, hspeed) * 180.0 / kPi;
  if (d < 0) d += 360.0;
  return d;
}

Box Instance::bbox() const {
  if (picture == kNoPicture) return {x, y, x, y};
  const PictureInfo& p = engine_->pictures().get(picture);
  double l = (p.bbox.l - p.originX) * xscale, r = (p.bbox.r - p.originX) * xscale;
  double t = (p.bbox.t - p.originY) * yscale, b = (p.bbox.b - p.originY) * yscale;
  // A negative scale swaps the edges: -10 and 30 at xscale -1 become 10 and -30. The angle plays
  // no part in the box.
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  return {x + l, y + t, x + r, y + b};
}

void Instance::arm(int timer, int frames) {
  const size_t k = static_cast<size_t>(timer);
  if (frames <= 0) {
    disarm(timer);
    return;
  }
  if (due_ == nullptr) {
    due_ = std::make_unique<std::array<std::int64_t, kTimers>>();
    due_->fill(-1);
  }
  (*due_)[k] = engine_->frameNumber() + frames;
}

}  // namespace eng
