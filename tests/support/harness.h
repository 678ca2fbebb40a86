// Runs the whole game frame by frame without a window or assets, for tests: touches, keys and
// the network go in; the trace comes out. Sounds are simulated by length alone.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/audio_backend.h"
#include "engine/engine.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/scripted_ads.h"
#include "shell/game.h"
#include "support/json.h"

namespace testing_game {

using testing_json::Value;

// Voices that end a fixed number of frames after they start (sample length), as the mixer's
// notices would report them.
class TimedAudio final : public eng::AudioBackend {
 public:
  int defaultFrames = 210;              // 3.5 s
  std::map<eng::SoundId, int> lengths;  // per-sound length in frames

  void send(const eng::AudioCommand& cmd) override;
  bool receive(eng::EndNotice& notice) override;
  void tick();  // after every frame
  int voicesOf(eng::SoundId s) const;

 private:
  struct Voice {
    eng::SoundId sound;
    std::uint32_t epoch;
    int left;
    bool loop;
  };
  std::vector<Voice> voices_;
  std::deque<eng::EndNotice> ended_;
};

class Harness {
 public:
  explicit Harness(int adFill = 60, std::uint64_t seed = 1);

  // Input for the next frame.
  void down(int tp, double x, double y);
  void move(int tp, double x, double y);
  void up(int tp);
  void key(eng::Key k);
  void setNetwork(bool on) { platform.setNetwork(on); }

  // Runs n frames; returns the trace events they made.
  std::vector<Value> run(int n = 1);
  // Runs one frame with a dump; returns its events.
  std::vector<Value> dump();
  std::int64_t frame() { return game.engine().frameNumber(); }

  // Press and release the Play button on the title screen (4 frames).
  void pressPlay();
  // The position of an instance of a type (the first one).
  eng::Instance* find(assets::Obj o) { return game::first(game.engine(), o); }

  eng::Engine& engine() { return game.engine(); }
  game::Globals& globals() { return game.context().globals; }

  // When set, every frame's drawing lands here (the last frame's stays).
  eng::DrawList* draw = nullptr;

  TimedAudio audio;
  headless::ScriptedAds ads;
  headless::HeadlessPlatform platform{614, 1000};
  eng::Trace trace = eng::Trace::memory();
  game::Game game;

 private:
  eng::InputFrame input_;
};

// Events of one kind (and, if given, one sound or object).
std::vector<Value> only(const std::vector<Value>& events, const std::string& ev,
                        const std::string& name = "");
// A compact text of an event for readable comparisons: "play snd_a1 1", "ring 90 440 255,255,0".
std::string brief(const Value& e);
std::vector<std::string> briefs(const std::vector<Value>& events);

}  // namespace testing_game
