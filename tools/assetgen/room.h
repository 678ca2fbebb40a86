// A small room (four damped combs into two all-passes) that puts the dry synthesised sounds
// into a space.
#pragma once

#include <array>
#include <vector>

#include "recipes.h"

namespace assetgen {

class Room {
 public:
  explicit Room(double size = 1.0, double feedback = 0.74, double damping = 0.35);
  double process(double x);  // the wet signal only

 private:
  struct Line {
    std::vector<double> buffer;
    std::size_t at = 0;
    double read() const { return buffer[at]; }
    void write(double v) {
      buffer[at] = v;
      if (++at == buffer.size()) at = 0;
    }
  };

  std::array<Line, 4> combs_;
  std::array<double, 4> damped_{};
  std::array<Line, 2> allPasses_;
  double feedback_;
  double damping_;
};

// `dry` plus `wet` of the room, `tailSeconds` longer than `dry` so the room can ring out.
Samples withRoom(const Samples& dry, double wet, double size, double tailSeconds);

// The same for a loop: the room runs round the loop twice and the second pass is kept, so the
// reverberation of the end flows into the start.
void addRoomToLoop(Samples* loop, double wet, double size);

}  // namespace assetgen
