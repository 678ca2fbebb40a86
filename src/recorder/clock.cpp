#include "recorder/clock.h"

#include <string>

#include "engine/canvas.h"
#include "engine/var_sink.h"
#include "shell/bind.h"

namespace game {
namespace {

constexpr eng::Rgb kWhite{255, 255, 255};
constexpr int kFont = 0;
constexpr double kTextTop = 90;
constexpr double kTensX = 335;  // the seconds' first digit, or the fixed "0" below ten
constexpr double kUnitsX = 355;
constexpr double kMinutesRight = 323;

}  // namespace

// Two digits always; below ten the leading "0" and the units are drawn apart, so that the
// units sit where they sit in "10" to "59".
void ClockSeconds::onDraw(eng::Canvas& canvas) {
  if (secs < 10) {
    canvas.text(kTensX, kTextTop, "0", eng::Align::Left, kWhite, kFont);
    canvas.text(kUnitsX, kTextTop, std::to_string(secs), eng::Align::Left, kWhite, kFont);
  } else {
    canvas.text(kTensX, kTextTop, std::to_string(secs), eng::Align::Left, kWhite, kFont);
  }
}

void ClockSeconds::describe(eng::VarSink& vars) const {
  vars.var("secs", secs);
}

// Right-aligned: more minutes grow to the left and never push the seconds.
void ClockMinutes::onDraw(eng::Canvas& canvas) {
  canvas.text(kMinutesRight, kTextTop, std::to_string(mins), eng::Align::Right, kWhite, kFont);
}

void ClockMinutes::describe(eng::VarSink& vars) const {
  vars.var("mins", mins);
}

ClockSeconds* clockSeconds(eng::Engine& e) {
  return firstAs<ClockSeconds>(e, Obj::O_timer_sec);
}
ClockMinutes* clockMinutes(eng::Engine& e) {
  return firstAs<ClockMinutes>(e, Obj::O_timer_min);
}

void setClock(eng::Engine& e, int secs, int mins) {
  each<ClockSeconds>(e, Obj::O_timer_sec, [&](ClockSeconds& c) { c.secs = secs; });
  each<ClockMinutes>(e, Obj::O_timer_min, [&](ClockMinutes& c) { c.mins = mins; });
}

void showClock(eng::Engine& e, bool shown) {
  for (const Obj part : {Obj::O_timer_sec, Obj::O_timer_min, Obj::O_two_dots})
    each(e, part, [&](eng::Instance& i) { i.visible = shown; });
}

void bindClock(eng::TypeRegistry& types) {
  bind<ClockSeconds>(types, Obj::O_timer_sec);
  bind<ClockMinutes>(types, Obj::O_timer_min);
}

}  // namespace game
