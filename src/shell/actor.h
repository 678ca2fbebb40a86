// The base of every game object: an engine instance with short ways to reach the scene by
// the system's object types, the app globals, sounds and pictures.
#pragma once

#include <cstdint>

#include "assets/catalog.h"
#include "engine/engine.h"
#include "shell/globals.h"

namespace game {

using assets::Obj;
using assets::Pic;
using assets::Snd;

// What happened to takes, counted for whoever keeps the last take outside the game (the
// window's data folder, the page's storage): it looks after each frame.
struct TakeMarks {
  std::uint64_t ended = 0;   // recordings that ended with a take
  std::uint64_t erased = 0;  // held takes that a count-in erased
};

// What the game keeps outside the scene.
struct Context {
  Globals globals;
  TakeMarks takes;
};

inline Context& context(eng::Engine& e) {
  return *static_cast<Context*>(e.user());
}
inline Globals& globals(eng::Engine& e) {
  return context(e).globals;
}

// Scene access by object type, for handlers and for free functions that act on the scene.
inline bool exists(eng::Engine& e, Obj o) {
  return e.scene().exists(assets::id(o));
}
inline eng::Instance* first(eng::Engine& e, Obj o) {
  return e.scene().first(assets::id(o));
}
template <class T>
T* firstAs(eng::Engine& e, Obj o) {
  return static_cast<T*>(e.scene().first(assets::id(o)));
}
inline eng::Instance* create(eng::Engine& e, Obj o, double x, double y) {
  return e.scene().create(assets::id(o), x, y);
}
inline void destroyAll(eng::Engine& e, Obj o) {
  e.scene().destroyAll(assets::id(o));
}
template <class T = eng::Instance, class F>
void each(eng::Engine& e, Obj o, F&& f) {
  e.scene().each<T>(assets::id(o), std::forward<F>(f));
}

inline void play(eng::Engine& e, Snd s, int priority, bool loop = false,
                 std::uint32_t variant = 0) {
  e.audio().play(assets::snd(s), priority, loop, variant);
}
inline void stop(eng::Engine& e, Snd s) {
  e.audio().stop(assets::snd(s));
}
inline bool isPlaying(eng::Engine& e, Snd s) {
  return e.audio().isPlaying(assets::snd(s));
}
inline void setGain(eng::Engine& e, Snd s, double g) {
  e.audio().setGain(assets::snd(s), g);
}
inline void rampGain(eng::Engine& e, Snd s, double g, int ms) {
  e.audio().rampGain(assets::snd(s), g, ms);
}

class Actor : public eng::Instance {
 protected:
  eng::Engine& E() const { return engine(); }
  Globals& G() const { return globals(engine()); }
  void show(Pic p, double frameIndex, double speed) {
    eng::Instance::show(assets::pic(p), frameIndex, speed);
  }
};

}  // namespace game
