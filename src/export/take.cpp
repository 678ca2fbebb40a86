/*
 * Copies the strip's dots out of the scene into a plain value, turning each x into a frame number
 * and then sorting, since the scene is walked one dot type at a time.
 */
#include "export/take.h"

#include <algorithm>
#include <cmath>

#include "recorder/dot_kinds.h"
#include "recorder/record_button.h"
#include "recorder/strip.h"

namespace take {
namespace {

std::int64_t frameAt(double x) {
  // Rounds to the nearest frame: an x of kStripX + 2.6 gives 3.
  return static_cast<std::int64_t>(std::llround(x - game::kStripX));
}

}  // namespace

std::optional<Take> copyTake(eng::Engine& engine) {
  eng::Scene& scene = engine.scene();
  const eng::TypeId end = assets::id(game::dotKind(game::kEndDotIndex));
  const eng::Instance* endDot = scene.first(end);
  if (endDot == nullptr) return std::nullopt;
  Take t;
  t.endFrame = frameAt(endDot->x);
  if (const game::RecordButton* rec = game::recordButton(engine)) {
    t.clockSecs = rec->savesecs;
    t.clockMins = rec->savemins;
  }
  for (int k = 0; k < game::kEndDotIndex; ++k) {
    scene.each(assets::id(game::dotKind(k)), [&](const eng::Instance& dot) {
      const std::int64_t f = frameAt(dot.x);
      // The pass ends at the end dot: anything beyond it is never heard.
      if (f <= t.endFrame) t.dots.push_back({k, f});
    });
  }
  // Dots of equal frame and kind compare equal, so it takes a stable sort to keep them in scene
  // order.
  std::stable_sort(t.dots.begin(), t.dots.end(), [](const TakeDot& a, const TakeDot& b) {
    return a.frame != b.frame ? a.frame < b.frame : a.kind < b.kind;
  });
  return t;
}

}  // namespace take
