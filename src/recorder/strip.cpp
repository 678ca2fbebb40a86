/*
 * Records a take as engine instances and plays it back by position. Events drop dots where the
 * moving writing stick stands, and a reading stick later sets out from the same point at the same
 * speed, so it meets them with the same timing. No state is kept here: each call looks up the
 * sticks and dots by kind.
 */
#include "recorder/strip.h"

#include <cmath>

#include "recorder/dot_kinds.h"
#include "recorder/recording_dot.h"
#include "shell/actor.h"

namespace game {
namespace {

// Covers the half-open range [from, to) of the kind list.
void rearmKinds(eng::Engine& e, int from, int to) {
  for (int k = from; k < to; ++k)
    each<RecordingDot>(e, dotKind(k), [](RecordingDot& d) { d.readable = 1; });
}

}  // namespace

void dropDot(eng::Engine& e, Obj kind) {
  const eng::Instance* stick = first(e, Obj::O_writing_stick);
  if (stick != nullptr) create(e, kind, stick->x, stick->y);
}

std::uint32_t dotVariant(const eng::Instance& dot) {
  // A dot at x = 124 gives 124 - 4 = 120, the stick's 120th frame of travel.
  return static_cast<std::uint32_t>(std::lround(dot.x - kStripX));
}

std::uint32_t noteVariant(eng::Engine& e) {
  const eng::Instance* stick = first(e, Obj::O_writing_stick);
  return stick != nullptr ? dotVariant(*stick) : static_cast<std::uint32_t>(e.frameNumber());
}

void startWriting(eng::Engine& e) {
  create(e, Obj::O_writing_stick, kStripX, kStripY);
}

void stopWriting(eng::Engine& e) {
  // Must precede the destruction: dropDot takes its position from the writing stick and drops
  // nothing without one.
  dropDot(e, Obj::O_end_record_dot);
  destroyAll(e, Obj::O_writing_stick);
}

void startPass(eng::Engine& e) {
  create(e, Obj::O_reading_stick, kStripX, kStripY);
}

void pausePass(eng::Engine& e) {
  // The stick stays in place, so resumePass continues from the same x.
  each(e, Obj::O_reading_stick, [](eng::Instance& s) { s.setSpeed(0); });
}

void resumePass(eng::Engine& e) {
  each(e, Obj::O_reading_stick,
       [](eng::Instance& s) { s.setMotion(kStickDirection, kStickSpeed); });
}

void endPass(eng::Engine& e) {
  destroyAll(e, Obj::O_reading_stick);
}

void rearmPadDots(eng::Engine& e) {
  rearmKinds(e, 0, kPadDotKinds);
}

void rearmShoutDots(eng::Engine& e) {
  rearmKinds(e, kPadDotKinds, kPadDotKinds + kShoutDotKinds);
}

void rearm(eng::Engine& e) {
  rearmPadDots(e);
  rearmShoutDots(e);
}

void clearStrip(eng::Engine& e) {
  destroyAll(e, Obj::O_writing_stick);
  destroyAll(e, Obj::O_reading_stick);
  for (int k = 0; k < kDotKinds; ++k) destroyAll(e, dotKind(k));
}

}  // namespace game
