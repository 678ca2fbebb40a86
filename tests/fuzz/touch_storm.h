// Turns bytes into the input of many frames: up to ten fingers going down, moving and lifting
// anywhere on and off the scene (mostly on the controls), the back and arrow keys, the
// network coming and going, and the ad network changing its fill and its answers.
//
// Each step is one byte, op = low four bits, pause = high four bits, followed by its operands:
//   0-4 finger T down at P      5-7 finger T moves to P     8-9 finger T lifts
//   10  key (back, up, down)    11  network on or off       12  ad fill time
//   13  ad status text          14  banner size              15  every finger lifts
// A position P is one byte: below 224 a control (and a jitter byte), 224-253 anywhere around
// the scene (two bytes), 254 far off it, 255 a control's very centre.
#pragma once

#include "engine/input.h"
#include "fuzz/byte_source.h"
#include "fuzz/game_rig.h"

namespace fuzzing {

class TouchStorm {
 public:
  // Reads one step into the coming frame's input (network and ads change at once); returns
  // how many frames to run before the next step (0: the next step joins the same frame).
  int step(ByteSource& in, GameRig& rig);

  const eng::InputFrame& input() const { return input_; }
  // After a frame ran: its one-frame events (went down, came up, keys) are over.
  void frameDone();
  void liftAll();
  int fingersDown() const;

  // The coming frame's input, one event at a time, with the rules of a touch screen: a finger
  // down moves instead; one lifted in this frame goes down again only in the next.
  void down(int tp, double x, double y);
  void move(int tp, double x, double y);
  void up(int tp);
  void key(eng::Key k);

 private:
  eng::InputFrame input_;
};

struct Point {
  double x, y;
};

// Where a position byte (and what follows it) points.
Point readPosition(ByteSource& in);

}  // namespace fuzzing
