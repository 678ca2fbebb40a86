// The take file reader: any bytes are either refused with "NAME: why", the take left alone, or
// read into a take that is written back to the very same bytes and that the game holds and
// replays to its end dot without breaking an invariant. The first byte's low bit seals the rest
// with a good checksum first, so that mutations reach past it into the header and the dots.
#include <cstring>

#include "export/crc32.h"
#include "export/take_file.h"
#include "export/take_keeper.h"
#include "fuzz/game_rig.h"
#include "fuzz/invariants.h"
#include "fuzz/targets.h"
#include "recorder/dot_kinds.h"

namespace fuzzing {
namespace {

constexpr const char* kName = "fuzz.naytake";

void seal(std::vector<std::uint8_t>& file) {
  if (file.size() < 20) return;
  std::uint32_t c = take::crc32(0, file.data(), 16);
  c = take::crc32(c, file.data() + 20, file.size() - 20);
  for (int i = 0; i < 4; ++i)
    file[16 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c >> (8 * i));
}

std::string checkTake(const take::Take& t) {
  if (t.endFrame < 0 || t.endFrame > take::kTakeMaxFrames)
    return "a take of " + std::to_string(t.endFrame) + " frames";
  if (t.clockSecs < 0 || t.clockSecs > 59 || t.clockMins < 0) return "a clock out of range";
  for (std::size_t i = 0; i < t.dots.size(); ++i) {
    const take::TakeDot& d = t.dots[i];
    if (d.kind < 0 || d.kind >= game::kEndDotIndex)
      return "a dot of kind " + std::to_string(d.kind);
    if (d.frame < 0 || d.frame > t.endFrame) return "a dot outside the take";
    if (i > 0 && d.frame < t.dots[i - 1].frame) return "dots out of order";
  }
  return "";
}

eng::InputFrame touchAt(double x, double y, bool down) {
  eng::InputFrame in;
  eng::TouchPoint& t = in.touch[0];
  t.x = x;
  t.y = y;
  t.held = down;
  t.down = down;
  t.up = !down;
  return in;
}

// The title's Play, the take put back, a pass over it to its end dot.
std::string playTake(const take::Take& t) {
  GameRig rig(1);
  take::Keeper keeper;
  InvariantChecker checker;
  keeper.load(rig.engine(), t, take::From::Opened, nullptr);
  const auto frame = [&](const eng::InputFrame& in) {
    rig.frame(in);
    keeper.afterFrame(rig.engine());
    return checker.afterFrame(rig.engine());
  };
  const eng::InputFrame idle{};
  for (const eng::InputFrame& in :
       {idle, touchAt(302, 314, true), touchAt(302, 314, false), idle}) {
    if (std::string broken = frame(in); !broken.empty()) return broken;
  }
  if (game::exists(rig.engine(), assets::Obj::O_play)) return "the title's Play did not take";
  if (take::copyTake(rig.engine()) != t) return "the game does not hold the take it was given";
  for (const eng::InputFrame& in : {touchAt(215, 109, true), touchAt(215, 109, false)}) {
    if (std::string broken = frame(in); !broken.empty()) return broken;
  }
  for (std::int64_t f = 0; f <= t.endFrame; ++f) {
    if (std::string broken = frame(idle); !broken.empty()) return broken;
  }
  if (game::exists(rig.engine(), assets::Obj::O_reading_stick))
    return "the pass did not end at the end dot";
  if (take::copyTake(rig.engine()) != t) return "the pass changed the take";
  return "";
}

}  // namespace

std::string fuzzTake(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return "";
  std::vector<std::uint8_t> file(data + 1, data + size);
  if ((data[0] & 1) != 0) seal(file);
  take::Take t;
  t.endFrame = -7;
  std::string error;
  if (!take::decodeTake(file.data(), file.size(), kName, &t, &error)) {
    const std::string prefix = std::string(kName) + ": ";
    if (error.rfind(prefix, 0) != 0 || error.size() == prefix.size())
      return "a refusal without the file's name and why: " + error;
    if (t.endFrame != -7 || !t.dots.empty()) return "a refused file changed the take";
    return "";
  }
  if (std::string broken = checkTake(t); !broken.empty()) return "read " + broken;
  std::vector<std::uint8_t> again;
  if (!take::encodeTake(t, &again, &error)) return "a take read cannot be written: " + error;
  if (again != file) return "a take read is written back to other bytes";
  // Longer takes are read and checked, but not played: a pass is a frame per frame of take.
  if (t.endFrame > kTakeFrames) return "";
  return playTake(t);
}

}  // namespace fuzzing
