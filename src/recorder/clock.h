// The recording clock: minutes and seconds above the strip, shown and hidden together with the
// separator between them. It only stores and draws its values; the recorder changes them.
#pragma once

#include "shell/actor.h"

namespace game {

class ClockSeconds final : public Actor {
 public:
  int secs = 0;  // 0 to 59

 private:
  void onCreate() override { secs = 0; }
  void onDraw(eng::Canvas& canvas) override;
  void describe(eng::VarSink& vars) const override;
};

class ClockMinutes final : public Actor {
 public:
  int mins = 0;  // no upper bound, never wraps

 private:
  void onCreate() override { mins = 0; }
  void onDraw(eng::Canvas& canvas) override;
  void describe(eng::VarSink& vars) const override;
};

// The clock's parts; null where there is none.
ClockSeconds* clockSeconds(eng::Engine& e);
ClockMinutes* clockMinutes(eng::Engine& e);

// Sets both values on every clock part.
void setClock(eng::Engine& e, int secs, int mins);
// Shows or hides the minutes, the separator and the seconds together. Hidden, they keep
// their values.
void showClock(eng::Engine& e, bool shown);

void bindClock(eng::TypeRegistry& types);

}  // namespace game
