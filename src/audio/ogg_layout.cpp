#include "audio/ogg_layout.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace audio {
namespace {

// No count in a layout may pass this (about 11.6 minutes of frames, far longer than any sound
// the game has): a few bytes of a file can then never ask for gigabytes of repeats, and the
// checks below never overflow, on 32-bit targets included.
constexpr long long kMostFrames = 1LL << 25;

// One "word=N" of the comment at `at`; moves `at` past it.
bool readWord(const char** at, std::string* word, long long* value) {
  const char* p = *at;
  while (*p == ' ') ++p;
  const char* eq = std::strchr(p, '=');
  if (eq == nullptr || eq == p) return false;
  word->assign(p, eq);
  if (word->find(' ') != std::string::npos) return false;
  if (eq[1] < '0' || eq[1] > '9') return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(eq + 1, &end, 10);
  if (errno != 0 || v > kMostFrames || (*end != '\0' && *end != ' ')) return false;
  *value = v;
  *at = end;
  return true;
}

// The stretch `a` of `frames` frames (from frame `first` of `all`) blended, frame by frame,
// into the `frames` frames that start at `lead`: the first frame is still nearly all `a`'s
// own, the last is the lead's. Integer steps, so that every platform decodes the same samples.
void blendInto(std::vector<std::int16_t>* all, long first, long lead, long frames, int channels) {
  for (long k = 0; k < frames; ++k) {
    const long weight = k + 1;  // of the lead, out of `frames`
    for (int c = 0; c < channels; ++c) {
      const auto at = [&](long frame) { return static_cast<std::size_t>(frame * channels + c); };
      const long own = (*all)[at(first + k)];
      const long from = (*all)[at(lead + k)];
      const long sum = own * (frames - weight) + from * weight;
      const long half = frames / 2;
      const long mixed = sum >= 0 ? (sum + half) / frames : -((-sum + half) / frames);
      (*all)[at(first + k)] = static_cast<std::int16_t>(mixed);
    }
  }
}

bool fail(const std::string& what, std::string* why) {
  if (why != nullptr) *why = what;
  return false;
}

}  // namespace

bool readLayout(const char* comment, OggLayout* layout) {
  const char* at = std::strstr(comment, "nay-pad=");
  if (at == nullptr) return true;
  long long pad = -1, frames = -1, join = 0, hold = -1, period = 0, repeats = 0;
  std::string word;
  long long value = 0;
  while (*at != '\0') {
    if (!readWord(&at, &word, &value)) return false;
    if (word == "nay-pad") {
      pad = value;
    } else if (word == "frames") {
      frames = value;
    } else if (word == "join") {
      join = value;
    } else if (word == "hold") {
      hold = value;
    } else if (word == "period") {
      period = value;
    } else if (word == "repeats") {
      repeats = value;
    } else {
      return false;
    }
    while (*at == ' ') ++at;
  }
  if (pad < 0 || frames <= 0) return false;
  const bool held = hold >= 0 || period > 0 || repeats > 0;
  if (held) {
    // The first period and the blend's lead-in lie inside what the file carries.
    if (hold < 0 || period <= 0 || repeats <= 0 || repeats > frames / period) return false;
    const long long carried = frames - repeats * period;
    if (hold + period > carried || join > hold || join > period) return false;
  } else if (join > pad || join > frames) {
    return false;
  }
  *layout = {true,
             static_cast<long>(pad),
             static_cast<long>(frames),
             static_cast<long>(join),
             static_cast<long>(held ? hold : 0),
             static_cast<long>(period),
             static_cast<long>(repeats)};
  return true;
}

bool cutSound(std::vector<std::int16_t> decoded, int channels, const OggLayout& layout,
              std::vector<std::int16_t>* out, std::string* why) {
  const auto width = static_cast<std::size_t>(channels);
  if (!layout.given) {
    *out = std::move(decoded);
    return true;
  }
  const long carried = layout.carried();
  const auto frames = static_cast<long long>(decoded.size() / width);
  if (frames != carried + 2LL * layout.pad) {
    return fail("decodes to " + std::to_string(frames) + " frames, not " +
                    std::to_string(carried + 2LL * layout.pad),
                why);
  }
  std::vector<std::int16_t>& all = decoded;
  const auto frame = [&](long f) {
    return all.begin() + static_cast<std::ptrdiff_t>(f * channels);
  };
  if (layout.period == 0) {
    // A loop: its end runs on into the lead-in before its start.
    blendInto(&all, layout.pad + carried - layout.join, layout.pad - layout.join, layout.join,
              channels);
    all.erase(frame(layout.pad + carried), all.end());
    all.erase(all.begin(), frame(layout.pad));
    *out = std::move(all);
    return true;
  }
  // A held stretch: the head, then the first period as often as it repeats, each copy's end
  // blended into what ran on into the period's start, then the first period again as carried,
  // running on into the rest.
  const long hold = layout.pad + layout.hold;
  std::vector<std::int16_t> period(frame(hold), frame(hold + layout.period));
  period.insert(period.end(), frame(hold - layout.join), frame(hold));
  blendInto(&period, layout.period - layout.join, layout.period, layout.join, channels);
  period.resize(static_cast<std::size_t>(layout.period) * width);
  out->clear();
  out->reserve(static_cast<std::size_t>(layout.frames) * width);
  out->insert(out->end(), frame(layout.pad), frame(hold));
  for (long r = 0; r < layout.repeats; ++r) out->insert(out->end(), period.begin(), period.end());
  out->insert(out->end(), frame(hold), frame(layout.pad + carried));
  return true;
}

}  // namespace audio
