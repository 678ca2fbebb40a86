// The headless runner's input script: one event per line.
//
//   FRAME down T X Y        touch point T (0-9) goes down at (X, Y)
//   FRAME move T X Y        held touch point T is at (X, Y) from FRAME on
//   FRAME up T              touch point T comes up where it is
//   FRAME key back|up|down  the key is released
//   FRAME net on|off        the network connection from FRAME on
//
// `#` starts a comment; blank lines are skipped; lines may come in any order of frames.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "engine/input.h"

namespace headless {

// 32 bytes: a generated script of an hour holds hundreds of thousands of these.
struct ScriptEvent {
  enum class Kind : std::uint8_t { Down, Move, Up, Key, Net };
  std::int64_t frame = 0;
  double x = 0, y = 0;
  int line = 0;
  std::uint8_t touch = 0;  // 0-9
  Kind kind = Kind::Down;
  eng::Key key = eng::Key::Back;
  bool net = true;
};

struct Script {
  std::vector<ScriptEvent> events;  // sorted by frame, then by line
  std::int64_t lastFrame() const { return events.empty() ? -1 : events.back().frame; }
};

// Parses and checks a script. On failure returns false with `error` set to
// "NAME:LINE: what is wrong".
bool parseScript(std::istream& in, const std::string& name, Script* out, std::string* error);

// Plays a parsed script frame by frame into the engine's input and the network state.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(const Script& script) : script_(script) {}

  // The input of frame f (frames are asked for in rising order, from 0).
  eng::InputFrame frame(std::int64_t f);
  bool networkConnected() const { return net_; }

 private:
  const Script& script_;
  size_t next_ = 0;
  eng::InputFrame held_;  // positions and held flags carried between frames
  bool net_ = true;
};

}  // namespace headless
