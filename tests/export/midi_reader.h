// A Standard MIDI File read back for tests: header, tracks and every event with its absolute
// tick. Written from the file format, not from the writer, and strict: a malformed file fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace midi_test {

// For a channel event, status is filled in even where the file left it out, and data holds only
// the data bytes. For a meta event, data is the payload without its type and length. There kind()
// gives 0xF0 and channel() gives 15, so test status for 0xFF before using either.
struct Event {
  std::int64_t tick = 0;
  std::uint8_t status = 0;  // 0xFF for meta events
  std::uint8_t meta = 0;    // meta type
  std::vector<std::uint8_t> data;
  int channel() const { return status & 0x0F; }
  int kind() const { return status & 0xF0; }  // 0x80 note-off, 0x90 note-on, ...
  std::string text() const { return std::string(data.begin(), data.end()); }
};

struct Track {
  std::vector<Event> events;
  // The first meta event of type 0x03 wins; a track without one gives an empty string.
  std::string name() const {
    for (const Event& e : events)
      if (e.status == 0xFF && e.meta == 0x03) return e.text();
    return "";
  }
};

struct File {
  int format = -1;
  int division = 0;
  std::vector<Track> tracks;
};

// Returns false with a reason on anything that is not a well-formed file.
inline bool readMidi(const std::vector<std::uint8_t>& b, File* out, std::string* why) {
  std::size_t at = 0;
  // Measures against the whole file. be() does no check of its own, so the bytes it takes must
  // have been checked first.
  const auto need = [&](std::size_t n) { return at + n <= b.size(); };
  const auto be = [&](int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | b[at++];
    return v;
  };
  const auto tag = [&](const char* t) {
    if (!need(4) ||
        std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4) != t)
      return false;
    at += 4;
    return true;
  };
  // The 10 bytes are the length field and the three 16-bit fields read below. The comma operator
  // stores the reason and still returns false.
  if (!tag("MThd") || !need(10) || be(4) != 6) return *why = "bad header", false;
  // out is filled as parsing goes and is not cleared first, so pass a fresh File and ignore its
  // contents after a failure.
  out->format = static_cast<int>(be(2));
  const std::uint32_t ntracks = be(2);
  out->division = static_cast<int>(be(2));
  for (std::uint32_t t = 0; t < ntracks; ++t) {
    if (!tag("MTrk") || !need(4)) return *why = "bad track header", false;
    const std::size_t end = at + be(4);
    if (end > b.size()) return *why = "track runs past the file", false;
    Track track;
    std::int64_t tick = 0;
    std::uint8_t running = 0;
    bool ended = false;
    // Seven bits per byte, high bits first, with the top bit meaning another byte follows: 0x81
    // 0x48 gives (1 << 7) | 0x48 = 200. A fourth byte that still asks for more is refused.
    const auto vlq = [&](std::uint64_t* v) {
      *v = 0;
      for (int i = 0; i < 4; ++i) {
        if (at >= end) return false;
        const std::uint8_t c = b[at++];
        *v = (*v << 7) | (c & 0x7F);
        if ((c & 0x80) == 0) return true;
      }
      return false;
    };
    while (at < end && !ended) {
      std::uint64_t delta = 0;
      if (!vlq(&delta)) return *why = "bad delta time", false;
      tick += static_cast<std::int64_t>(delta);
      Event e;
      e.tick = tick;
      if (at >= end) return *why = "event runs past its track", false;
      // Only peeked at: under running status this byte is already the first data byte and must
      // stay unread.
      std::uint8_t s = b[at];
      if (s == 0xFF) {
        ++at;
        if (at >= end) return *why = "bad meta", false;
        e.status = 0xFF;
        e.meta = b[at++];
        std::uint64_t len = 0;
        if (!vlq(&len) || at + len > end) return *why = "bad meta length", false;
        e.data.assign(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + len));
        at += len;
        if (e.meta == 0x2F) ended = true;
      } else if (s == 0xF0 || s == 0xF7) {
        return *why = "unexpected sysex", false;
      } else {
        // After 90 45 64, an event of just 45 00 reuses status 0x90.
        if (s & 0x80) {
          running = s;
          ++at;
        } else if (running == 0) {
          return *why = "data byte without status", false;
        }
        e.status = running;
        // Program change and channel pressure carry one data byte, the other channel messages two.
        const int n = (running & 0xF0) == 0xC0 || (running & 0xF0) == 0xD0 ? 1 : 2;
        if (at + static_cast<std::size_t>(n) > end) return *why = "short channel event", false;
        for (int i = 0; i < n; ++i) {
          if (b[at] & 0x80) return *why = "status byte inside data", false;
          e.data.push_back(b[at++]);
        }
      }
      track.events.push_back(std::move(e));
    }
    // The loop stops at the end-of-track event, so bytes left after it inside the track show up
    // here as at != end.
    if (!ended || at != end) return *why = "track without its end", false;
    out->tracks.push_back(std::move(track));
  }
  if (at != b.size()) return *why = "bytes after the last track", false;
  return true;
}

}  // namespace midi_test
