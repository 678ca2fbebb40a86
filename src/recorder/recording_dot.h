// A recording dot: one class for all 85 kinds. A dot lies still on the strip and does nothing
// of its own accord; the reading stick replays it and the strip's operations rearm it.
#pragma once

#include "shell/actor.h"

namespace game {

class RecordingDot final : public Actor {
 public:
  // The end dot carries no flag: its replay never consults one.
  explicit RecordingDot(bool flagged) : flagged_(flagged) {}

  bool flagged() const { return flagged_; }
  int readable = 0;  // 1 until the reading stick replays the dot in the current pass

 private:
  void onCreate() override;
  void describe(eng::VarSink& vars) const override;

  const bool flagged_;
};

}  // namespace game
