/*
 * Runs the harness one frame at a time, compares the pads before and after, and books the play and
 * gain events that the frame returned. The verdict then weighs those bookings against the live
 * pads and the voices still sounding. Frames run on the harness directly are not booked, so tests
 * must advance through the ledger.
 */
#include "robust/note_ledger.h"

#include "pads/pad.h"
#include "pads/pad_table.h"
#include "recorder/erase_question.h"

namespace robust {
namespace {

using assets::Obj;

// The pads that the panel's release step lets go of: a1 to a5 and b1 to b5.
constexpr int kGuarded[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10};

std::string soundName(testing_game::Harness& h, int pad) {
  return h.engine().audio().name(assets::snd(game::padSound(pad)));
}

int padOfSound(const std::string& name) {
  // The name gives row and column: snd_b3 has row 1 and column 2, so pad 1 * 6 + 2 = 8. Another
  // length, as in snd_ahat_1, or a letter or digit out of range gives -1.
  if (name.size() != 6 || name.rfind("snd_", 0) != 0) return -1;
  const int row = name[4] - 'a', col = name[5] - '1';
  if (row < 0 || row > 3 || col < 0 || col > 5) return -1;
  return row * 6 + col;
}

game::Pad* padAt(eng::Engine& e, int p) {
  return game::firstAs<game::Pad>(e, game::padType(p));
}

int clicked(eng::Engine& e, int p) {
  const game::Pad* pd = padAt(e, p);
  return pd != nullptr ? pd->latch.clicked : 0;
}

bool fingerOn(const eng::Engine& e, const eng::Instance& i) {
  for (int tp = 0; tp < eng::kTouchPoints; ++tp)
    if (e.heldOver(tp, i)) return true;
  return false;
}

// The panel that a finger rests on (clicked 1), or 0.
std::uint64_t heldPanel(eng::Engine& e) {
  const auto* q = game::firstAs<game::QuestionPanel>(e, Obj::O_are_you_sure_Q);
  return q != nullptr && q->latch.clicked == 1 ? q->serial() : 0;
}

}  // namespace

std::vector<testing_game::Value> NoteLedger::frame(testing_game::Harness& h) {
  eng::Engine& e = h.engine();
  // Read before the run, which can change panel and pads alike; the serial tells this panel from a
  // later one of the same type.
  const std::uint64_t panel = heldPanel(e);
  std::array<int, kPadCount> before{};
  for (int p = 0; p < kPadCount; ++p) before[static_cast<std::size_t>(p)] = clicked(e, p);
  const std::vector<testing_game::Value> events = h.run(1);
  book(events);
  // The release step ran if the same panel is still there and no finger rests on it now.
  const auto* q = game::firstAs<game::QuestionPanel>(e, Obj::O_are_you_sure_Q);
  if (panel == 0 || q == nullptr || q->serial() != panel || q->latch.clicked != 0) return events;
  for (const int p : kGuarded) {
    const game::Pad* pd = padAt(e, p);
    // Only a change from 1 to 0 counts, and fingerOn leaves out a pad that no finger rests on any
    // more.
    if (before[static_cast<std::size_t>(p)] == 1 && pd != nullptr && pd->latch.clicked == 0 &&
        fingerOn(e, *pd))
      ++letGos_;
  }
  return events;
}

void NoteLedger::book(const std::vector<testing_game::Value>& events) {
  for (const testing_game::Value& ev : events) {
    const std::string kind = ev.s("ev");
    const int p = padOfSound(ev.s("snd"));
    if (p < 0) continue;
    // Later events overwrite earlier ones, so of two gain calls in one frame the last stands.
    if (kind == "play")
      lastPlay_[static_cast<std::size_t>(p)] = static_cast<std::int64_t>(ev.n("f"));
    if (kind == "gain") lastGain_[static_cast<std::size_t>(p)] = {ev.n("gain"), ev.n("ms")};
  }
}

NoteVerdict judgeNotes(testing_game::Harness& h, const NoteLedger& ledger) {
  NoteVerdict v;
  eng::Engine& e = h.engine();
  for (int p = 0; p < kPadCount; ++p) {
    const std::string pad = e.types().at(assets::id(game::padType(p))).name;
    if (clicked(e, p) != 0) v.stuck.push_back(pad + " is still pressed");
    // Independent of the check above: a held pad at full gain adds two entries, while a pad
    // without voices is not judged by its last gain.
    if (h.audio.voicesOf(assets::snd(game::padSound(p))) == 0) continue;
    const NoteLedger::Gain g = ledger.lastGain(p);
    if (g.gain == 0 && g.ms > 0) continue;  // fading out
    v.stuck.push_back(soundName(h, p) + " sounds at gain " + std::to_string(g.gain));
  }
  return v;
}

}  // namespace robust
