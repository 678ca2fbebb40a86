/*
 * Measures the delay from a touch to its sound by matching two streams of play numbers. A frame
 * that had a touch and started a sound queues its first play in pending_; a later mark moves what
 * the callback has reached into samples_. The stats and the report are worked out from samples_ on
 * request.
 */
#include "platform/sdl/latency_book.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sdl {

void LatencyBook::frame(std::optional<std::uint32_t> firstDownMs, std::uint64_t playsBefore,
                        std::uint64_t playsAfter) {
  // With 7 plays before the frame and 9 after, play 8 is queued; a touch that started nothing is
  // dropped.
  if (firstDownMs && playsAfter > playsBefore) pending_.push_back({playsBefore + 1, *firstDownMs});
}

void LatencyBook::mark(const MixMark& m) {
  // Relies on play numbers queued in rising order; one mark may settle several frames.
  while (!pending_.empty() && pending_.front().play <= m.plays) {
    // Event stamps are the low 32 bits of the same millisecond clock.
    const auto down = static_cast<std::int64_t>(pending_.front().downMs);
    const auto mixed = static_cast<std::int64_t>(m.ms & 0xffffffffu);
    samples_.push_back(static_cast<double>(mixed - down));
    pending_.pop_front();
  }
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Of 4 samples, p = 50 gives rank 2 and p = 99 gives ceil(3.96) = 4, the largest.
  const double rank = std::ceil(p / 100.0 * static_cast<double>(values.size()));
  const size_t i = static_cast<size_t>(std::clamp(rank, 1.0, static_cast<double>(values.size())));
  return values[i - 1];
}

LatencyStats LatencyBook::stats() const {
  LatencyStats s;
  s.count = static_cast<int>(samples_.size());
  s.medianMs = percentile(samples_, 50);
  s.p99Ms = percentile(samples_, 99);
  return s;
}

std::string LatencyBook::report() const {
  const LatencyStats s = stats();
  if (s.count == 0) return "latency: no touch started a sound that reached the audio device";
  char line[200];
  std::snprintf(line, sizeof line,
                "latency: %d touches, touch event to first mixing callback: median %.0f ms, "
                "99th percentile %.0f ms",
                s.count, s.medianMs, s.p99Ms);
  return line;
}

}  // namespace sdl
