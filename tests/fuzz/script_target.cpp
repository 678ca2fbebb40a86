// The runner's script reader: any text is either refused with "NAME:LINE: why" or becomes a
// script whose frames keep the touch rules, and which the game plays without breaking an
// invariant.
#include <array>
#include <sstream>

#include "fuzz/game_rig.h"
#include "fuzz/invariants.h"
#include "fuzz/targets.h"
#include "platform/headless/script.h"

namespace fuzzing {
namespace {

constexpr const char* kName = "fuzz.txt";

std::string checkRefusal(const std::string& error) {
  const std::string prefix = std::string(kName) + ":";
  if (error.rfind(prefix, 0) != 0) return "refusal without the file name: " + error;
  std::size_t i = prefix.size();
  const std::size_t digits = i;
  while (i < error.size() && error[i] >= '0' && error[i] <= '9') ++i;
  if (i == digits || error[digits] == '0') return "refusal without a line number: " + error;
  if (error.compare(i, 2, ": ") != 0 || error.size() <= i + 2)
    return "refusal without why: " + error;
  return "";
}

// A touch point goes down only when up, comes up only when down (or in the frame it went down),
// and stays as it was otherwise.
std::string checkTouches(const eng::InputFrame& now, const std::array<bool, 10>& wasHeld) {
  for (int tp = 0; tp < eng::kTouchPoints; ++tp) {
    const eng::TouchPoint& t = now.touch[static_cast<std::size_t>(tp)];
    const bool was = wasHeld[static_cast<std::size_t>(tp)];
    const std::string name = "touch point " + std::to_string(tp);
    if (t.down && was) return name + " went down while down";
    if (t.up && !was && !t.down) return name + " came up while up";
    if (t.held != ((was || t.down) && !t.up)) return name + " changed without an event";
  }
  return "";
}

}  // namespace

std::string fuzzScript(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  headless::Script script;
  std::string error;
  if (!headless::parseScript(in, kName, &script, &error)) return checkRefusal(error);
  for (std::size_t i = 1; i < script.events.size(); ++i) {
    if (script.events[i].frame < script.events[i - 1].frame) return "events out of frame order";
  }
  headless::ScriptPlayer player(script);
  GameRig rig(1);
  InvariantChecker checker;
  std::array<bool, 10> held{};
  const std::int64_t last = std::min<std::int64_t>(script.lastFrame() + 1, kScriptFrames);
  for (std::int64_t f = 0; f <= last; ++f) {
    const eng::InputFrame input = player.frame(f);
    if (std::string broken = checkTouches(input, held); !broken.empty())
      return "frame " + std::to_string(f) + ": " + broken;
    for (int tp = 0; tp < eng::kTouchPoints; ++tp)
      held[static_cast<std::size_t>(tp)] = input.touch[static_cast<std::size_t>(tp)].held;
    rig.platform.setNetwork(player.networkConnected());
    rig.frame(input);
    if (std::string broken = checker.afterFrame(rig.engine()); !broken.empty()) return broken;
  }
  return "";
}

}  // namespace fuzzing
