// What the pad notes did, booked from the trace frame by frame: each pad sound's last play and
// last gain call, and how often the erase question's panel let go of a pad that a finger still
// held (its release step clears the latches of a1 to a5 and b1 to b5), so that a test can tell that this
// really happened.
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

  // Runs one frame of the harness and books it; returns its events.
  std::vector<testing_game::Value> frame(testing_game::Harness& h);

  std::int64_t lastPlay(int pad) const { return lastPlay_[static_cast<std::size_t>(pad)]; }
  Gain lastGain(int pad) const { return lastGain_[static_cast<std::size_t>(pad)]; }
  // Pads that the panel let go of while a finger held them, so far.
  int letGos() const { return letGos_; }

 private:
  void book(const std::vector<testing_game::Value>& events);

  std::array<std::int64_t, kPadCount> lastPlay_ = filled(-1);
  std::array<Gain, kPadCount> lastGain_{};
  int letGos_ = 0;

  static std::array<std::int64_t, kPadCount> filled(std::int64_t v) {
    std::array<std::int64_t, kPadCount> a{};
    a.fill(v);
    return a;
  }
};

// A pad left pressed or a pad note left sounding without a fade, once every finger is up and
// no pass is running.
struct NoteVerdict {
  std::vector<std::string> stuck;
};
NoteVerdict judgeNotes(testing_game::Harness& h, const NoteLedger& ledger);

}  // namespace robust
