#include "export/midi_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "assets/tuning.h"
#include "pads/pad_table.h"
#include "recorder/dot_kinds.h"

namespace take {
namespace {

constexpr int kBendCentre = 8192;
constexpr int kTracks = 1 + game::kRows + 1;  // tempo, four nays, shouts
constexpr int kShoutTrack = 1 + game::kRows;

// Marker text of each shout dot kind, in kind-list order: the button's caption and, for the
// drawn exclamations, the variant.
constexpr std::array<const char*, game::kShoutDotKinds> kShoutMarkers = {
    "Zaghrouta", "Applause", "Melody 1", "Melody 2", "Yaslam 1", "Yaslam 2",
    "Yaslam 3",  "Yaslam 4", "Hala 1",   "Hala 2",   "Hala 3",   "Hala 4",
};

struct Event {
  std::int64_t tick;
  std::vector<std::uint8_t> bytes;
};

class TrackEvents {
 public:
  void meta(std::int64_t tick, std::uint8_t type, const std::string& text) {
    std::vector<std::uint8_t> b = {0xFF, type};
    appendLength(b, text.size());
    b.insert(b.end(), text.begin(), text.end());
    events_.push_back({tick, std::move(b)});
  }
  void raw(std::int64_t tick, std::vector<std::uint8_t> bytes) {
    events_.push_back({tick, std::move(bytes)});
  }
  void channel(std::int64_t tick, std::uint8_t status, int ch, int a, int b) {
    raw(tick, {static_cast<std::uint8_t>(status | ch), static_cast<std::uint8_t>(a),
               static_cast<std::uint8_t>(b)});
  }
  void program(std::int64_t tick, int ch, int program) {
    raw(tick, {static_cast<std::uint8_t>(0xC0 | ch), static_cast<std::uint8_t>(program)});
  }

  // The chunk, events in time order (equal ticks keep the order they were added in) and an
  // end of track at `end`.
  std::vector<std::uint8_t> chunk(std::int64_t end) {
    std::stable_sort(events_.begin(), events_.end(),
                     [](const Event& a, const Event& b) { return a.tick < b.tick; });
    std::vector<std::uint8_t> body;
    std::int64_t now = 0;
    for (const Event& e : events_) {
      appendLength(body, static_cast<std::uint64_t>(e.tick - now));
      body.insert(body.end(), e.bytes.begin(), e.bytes.end());
      now = e.tick;
    }
    appendLength(body, static_cast<std::uint64_t>(std::max<std::int64_t>(end - now, 0)));
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    std::vector<std::uint8_t> out = {'M', 'T', 'r', 'k'};
    appendBig(out, body.size(), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }

  static void appendLength(std::vector<std::uint8_t>& out, std::uint64_t v) {
    std::uint8_t buf[10];
    int n = 0;
    buf[n++] = static_cast<std::uint8_t>(v & 0x7F);
    while ((v >>= 7) != 0) buf[n++] = static_cast<std::uint8_t>(0x80 | (v & 0x7F));
    while (n > 0) out.push_back(buf[--n]);
  }
  static void appendBig(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }

 private:
  std::vector<Event> events_;
};

// Every member channel plays the flute with a bend range of two semitones; repeated in each
// nay's track so that a sequencer that splits the tracks keeps it with the notes.
void setUpChannels(TrackEvents& track) {
  for (int i = 0; i < kMemberChannels; ++i) {
    const int ch = memberChannel(i);
    track.program(0, ch, kProgram);
    track.channel(0, 0xB0, ch, 101, 0);  // RPN 0: pitch bend sensitivity
    track.channel(0, 0xB0, ch, 100, 0);
    track.channel(0, 0xB0, ch, 6, kBendRangeSemitones);
    track.channel(0, 0xB0, ch, 38, 0);
    track.channel(0, 0xB0, ch, 101, 127);  // RPN null: later data entry changes nothing
    track.channel(0, 0xB0, ch, 100, 127);
  }
}

// Hands out member channels so that none is reused while its note sounds; a free channel is
// taken in the order the channels fell free, so a note's release tail is bent as late as can
// be. Should every channel be busy, the oldest note gives up its channel.
class Channels {
 public:
  Channels() {
    // Never used: taken first, in channel order.
    for (int i = 0; i < kMemberChannels; ++i)
      freedAt_[static_cast<std::size_t>(i)] = i - kMemberChannels;
  }
  // A free channel (0-based MIDI channel), or -1.
  int take() {
    int best = -1;
    for (int i = 0; i < kMemberChannels; ++i) {
      const std::size_t s = static_cast<std::size_t>(i);
      if (busy_[s]) continue;
      if (best < 0 || freedAt_[s] < freedAt_[static_cast<std::size_t>(best)]) best = i;
    }
    if (best < 0) return -1;
    busy_[static_cast<std::size_t>(best)] = true;
    return memberChannel(best);
  }
  void release(int ch, std::int64_t when) {
    const std::size_t s = static_cast<std::size_t>(ch < kDrumChannel ? ch - 1 : ch - 2);
    busy_[s] = false;
    freedAt_[s] = when;
  }

 private:
  std::array<bool, kMemberChannels> busy_{};
  std::array<std::int64_t, kMemberChannels> freedAt_{};
};

struct Sounding {
  int channel = -1;  // -1: the pad's note is not sounding
  int key = 0;
  std::uint64_t serial = 0;
};

class NoteWriter {
 public:
  explicit NoteWriter(std::array<TrackEvents, kTracks>& tracks) : tracks_(tracks) {}

  void on(int pad, std::int64_t tick) {
    if (pads_[static_cast<std::size_t>(pad)].channel >= 0) off(pad, tick);
    int ch = channels_.take();
    if (ch < 0) {
      off(oldest(), tick);
      ch = channels_.take();
    }
    const KeyAndBend kb = padKeyAndBend(pad);
    TrackEvents& t = track(pad);
    t.channel(tick, 0xE0, ch, kb.bend & 0x7F, kb.bend >> 7);
    t.channel(tick, 0x90, ch, kb.key, kVelocity);
    pads_[static_cast<std::size_t>(pad)] = {ch, kb.key, serial_++};
  }

  void off(int pad, std::int64_t tick) {
    Sounding& s = pads_[static_cast<std::size_t>(pad)];
    if (s.channel < 0) return;
    track(pad).channel(tick, 0x80, s.channel, s.key, 64);
    channels_.release(s.channel, releases_++);
    s.channel = -1;
  }

  void allOff(std::int64_t tick) {
    for (int p = 0; p < game::kPads; ++p) off(p, tick);
  }

 private:
  TrackEvents& track(int pad) { return tracks_[static_cast<std::size_t>(1 + game::padRow(pad))]; }
  int oldest() const {
    int best = -1;
    for (int p = 0; p < game::kPads; ++p) {
      const Sounding& s = pads_[static_cast<std::size_t>(p)];
      if (s.channel >= 0 && (best < 0 || s.serial < pads_[static_cast<std::size_t>(best)].serial))
        best = p;
    }
    return best;
  }

  std::array<TrackEvents, kTracks>& tracks_;
  std::array<Sounding, game::kPads> pads_{};
  Channels channels_;
  std::uint64_t serial_ = 0;
  std::int64_t releases_ = 0;
};

}  // namespace

KeyAndBend padKeyAndBend(int pad) {
  const double cents = assets::tuning::padCents(game::padRow(pad), game::padColumn(pad) + 1);
  const double semis = 69.0 + cents / 100.0;
  // A quarter tone halfway between two keys is written as the lowered upper note (E
  // half-flat on E), as the maqam names it.
  KeyAndBend kb;
  kb.key = static_cast<int>(std::floor(semis + 0.5));
  const double off = (semis - kb.key) / kBendRangeSemitones;  // -1..1 of the range
  kb.bend = std::clamp(kBendCentre + static_cast<int>(std::lround(off * kBendCentre)), 0, 16383);
  return kb;
}

double soundingCents(const KeyAndBend& kb) {
  return (kb.key - 69) * 100.0 +
         (kb.bend - kBendCentre) * (kBendRangeSemitones * 100.0) / kBendCentre;
}

std::vector<std::uint8_t> takeMidi(const Take& take) {
  std::array<TrackEvents, kTracks> tracks;
  tracks[0].meta(0, 0x03, "Nay take");
  tracks[0].raw(0, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(kMicrosPerQuarter >> 16),
                    static_cast<std::uint8_t>(kMicrosPerQuarter >> 8),
                    static_cast<std::uint8_t>(kMicrosPerQuarter)});
  tracks[0].raw(0, {0xFF, 0x58, 0x04, 4, 2, 24, 8});  // 4/4
  for (int r = 0; r < game::kRows; ++r) {
    const assets::tuning::Nay& nay = assets::tuning::kNays[static_cast<std::size_t>(r)];
    TrackEvents& t = tracks[static_cast<std::size_t>(1 + r)];
    t.meta(0, 0x03, std::string("Nay ") + nay.row + " (" + nay.maqam->name + ")");
    setUpChannels(t);
  }
  tracks[kShoutTrack].meta(0, 0x03, "Shouts");

  NoteWriter notes(tracks);
  for (const TakeDot& d : take.dots) {
    const std::int64_t tick = d.frame * kTicksPerFrame;
    if (d.kind >= game::kPadDotKinds) {
      tracks[kShoutTrack].meta(
          tick, 0x06, kShoutMarkers[static_cast<std::size_t>(d.kind - game::kPadDotKinds)]);
      continue;
    }
    switch (game::roleOfDot(d.kind)) {
      case game::PadDotRole::On:
        notes.on(game::padOfDot(d.kind), tick);
        break;
      case game::PadDotRole::Off:
        notes.off(game::padOfDot(d.kind), tick);
        break;
      case game::PadDotRole::Anim:
        break;  // a held note's ring: the note is already sounding
    }
  }
  const std::int64_t end = take.endFrame * kTicksPerFrame;
  notes.allOff(end);

  std::vector<std::uint8_t> out = {'M',
                                   'T',
                                   'h',
                                   'd',
                                   0,
                                   0,
                                   0,
                                   6,
                                   0,
                                   1,
                                   0,
                                   kTracks,
                                   static_cast<std::uint8_t>(kTicksPerQuarter >> 8),
                                   static_cast<std::uint8_t>(kTicksPerQuarter & 0xFF)};
  for (TrackEvents& t : tracks) {
    const std::vector<std::uint8_t> chunk = t.chunk(end);
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

}  // namespace take
