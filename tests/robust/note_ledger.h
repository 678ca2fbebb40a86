// What the pad notes did, booked from the trace frame by frame: each pad sound's last play and
// last gain call, and the pads whose latch the erase question's panel let go of while a finger
// still held them. The panel's release step clears the latches of a1 to a5 and b1 to b5
// without fading their notes, so such a note may sound on until its sample ends.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/harness.h"

namespace robust {

inline constexpr int kPadCount = 24;

class NoteLedger {
 public:
  struct Gain {
    double gain = 1;
    double ms = 0;
  };

  // Runs one frame of the harness and books it.
  void frame(testing_game::Harness& h);

  std::int64_t lastPlay(int pad) const { return lastPlay_[static_cast<std::size_t>(pad)]; }
  Gain lastGain(int pad) const { return lastGain_[static_cast<std::size_t>(pad)]; }
  // The last frame in which the panel let go of the pad under a finger; -1: never.
  std::int64_t letGo(int pad) const { return letGo_[static_cast<std::size_t>(pad)]; }

 private:
  void book(const std::vector<testing_game::Value>& events);

  std::array<std::int64_t, kPadCount> lastPlay_ = filled(-1);
  std::array<Gain, kPadCount> lastGain_{};
  std::array<std::int64_t, kPadCount> letGo_ = filled(-1);

  static std::array<std::int64_t, kPadCount> filled(std::int64_t v) {
    std::array<std::int64_t, kPadCount> a{};
    a.fill(v);
    return a;
  }
};

// A pad left pressed or a pad note left sounding without a fade, once every finger is up and
// no pass is running. Notes the panel let go of (see above) are not stuck; they are listed in
// `excused` with the frame by which their sample ends.
struct NoteVerdict {
  std::vector<std::string> stuck;
  std::vector<std::pair<int, std::int64_t>> excused;  // pad, frame its sample has ended by
};
NoteVerdict judgeNotes(testing_game::Harness& h, const NoteLedger& ledger);

}  // namespace robust
