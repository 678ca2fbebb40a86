#include "audio/ogg_layout.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace audio {
namespace {

// No count in a layout may pass this (about 11.6 minutes of frames, far longer than any sound
// the game has): the checks below then never overflow, on 32-bit targets included.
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
  long long pad = -1, frames = -1, join = 0;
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
    } else {
      return false;
    }
    while (*at == ' ') ++at;
  }
  if (pad < 0 || frames <= 0 || join > pad || join > frames) return false;
  *layout = {true, static_cast<long>(pad), static_cast<long>(frames), static_cast<long>(join)};
  return true;
}

bool cutSound(std::vector<std::int16_t> decoded, int channels, const OggLayout& layout,
              std::vector<std::int16_t>* out, std::string* why) {
  const auto width = static_cast<std::size_t>(channels);
  if (!layout.given) {
    *out = std::move(decoded);
    return true;
  }
  const long carried = layout.frames;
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
  // A loop's end runs on into the lead-in before its start (join 0 for any other sound).
  blendInto(&all, layout.pad + carried - layout.join, layout.pad - layout.join, layout.join,
            channels);
  all.erase(frame(layout.pad + carried), all.end());
  all.erase(all.begin(), frame(layout.pad));
  *out = std::move(all);
  return true;
}

}  // namespace audio
