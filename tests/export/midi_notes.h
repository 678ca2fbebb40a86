// The notes a MIDI file plays, read from its events as a synth would: each note-on paired
// with the next note-off of its channel and key, its pitch from the key, the channel's last
// bend and the bend range its RPN 0 set. Also checks the channel discipline of member
// channels: no note-on on a channel whose note still sounds.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "midi_reader.h"

namespace midi_test {

struct Note {
  int track = 0;
  std::int64_t on = 0, off = 0;
  double cents = 0;  // from A4
  int channel = 0;
};

struct Notes {
  std::vector<Note> notes;
  std::vector<std::string> faults;  // broken rules, readable
};

inline Notes notesOf(const File& f) {
  // Merge the tracks by tick, keeping each track's own order; ties go in track order.
  struct Ref {
    int track;
    std::size_t index;
    const Event* e;
  };
  std::vector<Ref> all;
  for (std::size_t t = 0; t < f.tracks.size(); ++t)
    for (std::size_t i = 0; i < f.tracks[t].events.size(); ++i)
      all.push_back({static_cast<int>(t), i, &f.tracks[t].events[i]});
  std::stable_sort(all.begin(), all.end(), [](const Ref& a, const Ref& b) {
    return a.e->tick != b.e->tick ? a.e->tick < b.e->tick : a.track < b.track;
  });
  Notes out;
  int bend[16], range[16], rpnMsb[16], rpnLsb[16];
  std::fill(bend, bend + 16, 8192);
  std::fill(range, range + 16, -1);  // unknown until RPN 0 says
  std::fill(rpnMsb, rpnMsb + 16, 127);
  std::fill(rpnLsb, rpnLsb + 16, 127);
  std::map<int, Note> sounding;  // by channel
  std::map<int, int> keyOf;
  for (const Ref& r : all) {
    const Event& e = *r.e;
    if (e.status == 0xFF) continue;
    const int ch = e.channel();
    const std::string at =
        " at tick " + std::to_string(e.tick) + " on channel " + std::to_string(ch + 1);
    switch (e.kind()) {
      case 0xB0:
        if (e.data[0] == 101) rpnMsb[ch] = e.data[1];
        if (e.data[0] == 100) rpnLsb[ch] = e.data[1];
        if (e.data[0] == 6 && rpnMsb[ch] == 0 && rpnLsb[ch] == 0) range[ch] = e.data[1];
        break;
      case 0xE0:
        bend[ch] = e.data[0] | (e.data[1] << 7);
        break;
      case 0x90:
      case 0x80: {
        if (e.kind() == 0x90 && e.data[1] > 0) {
          if (ch == 0) out.faults.push_back("note on the manager channel" + at);
          if (ch == 9) out.faults.push_back("note on General MIDI's drum channel" + at);
          if (sounding.count(ch) > 0) out.faults.push_back("channel reused while sounding" + at);
          if (range[ch] < 0) out.faults.push_back("no bend range before the note" + at);
          Note n;
          n.track = r.track;
          n.on = e.tick;
          n.channel = ch;
          n.cents = (e.data[0] - 69) * 100.0 + (bend[ch] - 8192) * (range[ch] * 100.0) / 8192.0;
          sounding[ch] = n;
          keyOf[ch] = e.data[0];
          break;
        }
        const auto it = sounding.find(ch);
        if (it == sounding.end() || keyOf[ch] != e.data[0]) {
          out.faults.push_back("note-off without its note" + at);
          break;
        }
        if (it->second.track != r.track) out.faults.push_back("note-off in another track" + at);
        it->second.off = e.tick;
        out.notes.push_back(it->second);
        sounding.erase(it);
        break;
      }
      default:
        break;
    }
  }
  for (const auto& [ch, n] : sounding)
    out.faults.push_back("note never ends on channel " + std::to_string(ch + 1));
  return out;
}

}  // namespace midi_test
