/*
 * Drives the game frame by frame from scripted input and returns its trace as parsed events. The
 * input setters only edit input_; run and dump pass it to game.frame, then tick the audio, clear
 * the one-frame flags and take the trace. TimedAudio gets the game's commands through send, counts
 * voices down in tick and queues the end notices that receive hands out.
 */
#include "support/harness.h"

#include <algorithm>
#include <sstream>

namespace testing_game {

void TimedAudio::send(const eng::AudioCommand& cmd) {
  using K = eng::AudioCommand::Kind;
  switch (cmd.kind) {
    case K::Play: {
      // The length is fixed when the voice starts, so a later change to lengths affects only new
      // plays. A second Play of a sound adds a voice beside the first.
      const auto it = lengths.find(cmd.sound);
      voices_.push_back(
          {cmd.sound, cmd.epoch, it != lengths.end() ? it->second : defaultFrames, cmd.loop});
      break;
    }
    case K::Stop:
      // Drops the sound's voices whatever their epoch and queues no end notice for them; notices
      // already queued stay.
      voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                   [&](const Voice& v) { return v.sound == cmd.sound; }),
                    voices_.end());
      break;
    case K::StopAll:
      voices_.clear();
      break;
    default:
      break;
  }
}

bool TimedAudio::receive(eng::EndNotice& notice) {
  if (ended_.empty()) return false;
  notice = ended_.front();
  ended_.pop_front();
  return true;
}

void TimedAudio::tick() {
  for (Voice& v : voices_) {
    if (v.loop) continue;
    if (--v.left <= 0) ended_.push_back({v.sound, v.epoch});
  }
  // Must match the test that queued the notices: a finished voice left here would report its end
  // again at the next tick. Loops are exempt, as their left never counts down.
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return !v.loop && v.left <= 0; }),
                voices_.end());
}

int TimedAudio::voicesOf(eng::SoundId s) const {
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.sound == s; }));
}

namespace {

game::GameServices services(Harness& h, std::uint64_t seed) {
  game::GameServices s;
  s.audio = &h.audio;
  s.ads = &h.ads;
  s.platform = &h.platform;
  s.trace = &h.trace;
  s.seed = seed;
  return s;
}

}  // namespace

// services takes the addresses of audio, ads, platform and trace, so those members must stay
// declared before game to be constructed first.
Harness::Harness(int adFill, std::uint64_t seed) : ads(adFill), game(services(*this, seed)) {}

void Harness::down(int tp, double x, double y) {
  eng::TouchPoint& t = input_.touch[static_cast<size_t>(tp)];
  t.held = t.down = true;
  t.x = x;
  t.y = y;
}

void Harness::move(int tp, double x, double y) {
  eng::TouchPoint& t = input_.touch[static_cast<size_t>(tp)];
  t.x = x;
  t.y = y;
}

void Harness::up(int tp) {
  eng::TouchPoint& t = input_.touch[static_cast<size_t>(tp)];
  // The position stays where the last down or move put it. After down and up with no run between,
  // the next frame sees both flags set and held false.
  t.held = false;
  t.up = true;
}

void Harness::key(eng::Key k) {
  if (k == eng::Key::Back) input_.backReleased = true;
  if (k == eng::Key::Up) input_.upReleased = true;
  if (k == eng::Key::Down) input_.downReleased = true;
}

std::vector<Value> Harness::run(int n) {
  for (int i = 0; i < n; ++i) {
    eng::FrameOptions fo;
    fo.draw = draw;
    game.frame(input_, fo);
    audio.tick();
    // Only the edges are cleared: after one down, run(3) shows down in the first frame and held in
    // all three.
    for (eng::TouchPoint& t : input_.touch) t.down = t.up = false;
    input_.backReleased = input_.upReleased = input_.downReleased = false;
  }
  return testing_json::parseLines(trace.take());
}

std::vector<Value> Harness::dump() {
  eng::FrameOptions fo;
  fo.dump = true;
  game.frame(input_, fo);
  audio.tick();
  for (eng::TouchPoint& t : input_.touch) t.down = t.up = false;
  input_.backReleased = input_.upReleased = input_.downReleased = false;
  return testing_json::parseLines(trace.take());
}

void Harness::pressPlay() {
  down(9, 302, 314);
  run(2);
  up(9);
  run(2);
}

std::vector<Value> only(const std::vector<Value>& events, const std::string& ev,
                        const std::string& name) {
  std::vector<Value> out;
  for (const Value& e : events) {
    if (e.s("ev") != ev) continue;
    // The name may match either field. An absent field reads as empty, so an event with neither is
    // dropped once a name is given.
    if (!name.empty() && e.s("snd") != name && e.s("obj") != name) continue;
    out.push_back(e);
  }
  return out;
}

std::string brief(const Value& e) {
  std::ostringstream o;
  const std::string ev = e.s("ev");
  o << ev;
  if (ev == "play") {
    o << " " << e.s("snd") << " " << e.n("prio") << (e["loop"].b ? " loop" : "");
  } else if (ev == "stop") {
    o << " " << e.s("snd");
  } else if (ev == "gain") {
    o << " " << e.s("snd") << " " << e.n("gain") << " " << e.n("ms");
  } else if (ev == "ring") {
    // An rgb with fewer than three elements throws std::out_of_range here, unlike the absent
    // fields above, which read as empty or 0.
    const Value& c = e["rgb"];
    o << " " << e.n("x") << " " << e.n("y") << " " << c[0].num << "," << c[1].num << ","
      << c[2].num;
  } else if (ev == "create") {
    o << " " << e.s("obj") << " " << e.n("x") << " " << e.n("y");
  } else if (ev == "destroy") {
    o << " " << e.s("obj");
  } else if (ev == "ad") {
    o << " " << e.s("op");
  } else if (ev == "url") {
    o << " " << e.s("url");
  }
  return o.str();
}

std::vector<std::string> briefs(const std::vector<Value>& events) {
  std::vector<std::string> out;
  for (const Value& e : events) out.push_back(brief(e));
  return out;
}

}  // namespace testing_game
