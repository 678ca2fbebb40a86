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
  bool inFileOrder = true;          // the lines already came in the order of their frames
  std::int64_t lastFrame() const { return events.empty() ? -1 : events.back().frame; }
};

// Parses and checks a script. On failure returns false with `error` set to
// "NAME:LINE: what is wrong".
bool parseScript(std::istream& in, const std::string& name, Script* out, std::string* error);

// Plays a script frame by frame into the engine's input and the network state: a parsed one,
// or one read again from its stream as it plays, a line at a time, so that a long script need
// not be held in memory. A stream must hold a script that parseScript has accepted with its
// lines in the order of their frames (Script::inFileOrder); it is read from where it stands.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(const Script& script) : script_(&script) {}
  explicit ScriptPlayer(std::istream& stream) : stream_(&stream) {}

  // The input of frame f (frames are asked for in rising order, from 0).
  eng::InputFrame frame(std::int64_t f);
  bool networkConnected() const { return net_; }

 private:
  const ScriptEvent* peek();  // the next event, or null at the end
  void pop();

  const Script* script_ = nullptr;
  size_t next_ = 0;
  std::istream* stream_ = nullptr;
  ScriptEvent pending_;
  bool havePending_ = false;
  int lineNo_ = 0;
  std::vector<std::string> words_;
  eng::InputFrame held_;  // positions and held flags carried between frames
  bool net_ = true;
};

}  // namespace headless
