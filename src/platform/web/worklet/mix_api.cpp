// The audio worklet's mixer module: the game's mixer and its sample bank, compiled on their own
// into a small standalone wasm file (nay_mixer.wasm) that site/nay_worklet.js instantiates on
// the audio thread. Its C functions are all the worklet calls:
//   at load, nay_mix_bank with the number of sounds (the catalogue's voices, which the mixer
//   synthesises, the pads, are made there from their recipes), nay_mix_sample for each other
//   sound as it comes decoded from the page's workers, in any order (its PCM is copied into
//   the returned memory), then, with every sound in, nay_mix_start;
//   between callbacks, nay_mix_post (the frame's records, packed as core/command_wire.h says,
//   put in the inbox: commands, and the time that passed while the device did not run) and
//   nay_mix_notices (end notices, for the page);
//   in the callback, nay_mix_render, which allocates nothing and says when the mixer has gone
//   quiet: the worklet then renders nothing, and hands the time it rested to nay_mix_advance
//   before the next commands.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assets/catalog.h"
#include "audio/mixer.h"
#include "audio/sample_bank.h"
#include "platform/web/core/command_wire.h"

namespace {

constexpr int kMostFrames = 256;      // the longest block rendered in one call
constexpr int kInboxCommands = 1024;  // commands posted in one call
constexpr int kMostNotices = 1024;    // notices handed over in one call

struct Worklet {
  audio::SampleBank bank;
  std::unique_ptr<audio::Mixer> mixer;
  float interleaved[kMostFrames * 2] = {};
  float left[kMostFrames] = {};
  float right[kMostFrames] = {};
  std::uint32_t inbox[kInboxCommands * web::wire::kRecordWords] = {};
  std::uint32_t notices[kMostNotices * web::wire::kNoticeWords] = {};
  float peak = 0;
  std::uint32_t badCommands = 0;
};

Worklet& worklet() {
  static Worklet w;
  return w;
}

}  // namespace

extern "C" {

// The bank will hold `sounds` sounds: the voices the catalogue plays from their recipes are made
// now; every other sound comes with nay_mix_sample. Before the mixer starts. Returns how many
// were made from recipes.
EMSCRIPTEN_KEEPALIVE int nay_mix_bank(int sounds) {
  Worklet& w = worklet();
  if (w.mixer) return 0;
  w.bank.resize(std::clamp(sounds, 0, 4096));
  int count = 0;
  const char* const* names = assets::soundNames(&count);
  return w.bank.putCatalogueVoices(std::vector<std::string>(names, names + count));
}

// Makes room for sound `id`: `frames` frames of `channels` (1 or 2) int16 samples, and returns
// where they go; null once the mixer has started, or for an id the mixer synthesises, or a
// shape it cannot play.
EMSCRIPTEN_KEEPALIVE std::int16_t* nay_mix_sample(int id, int channels, int frames) {
  Worklet& w = worklet();
  if (w.mixer || !w.bank.contains(id) || w.bank.instrument(id) != nullptr || channels < 1 ||
      channels > 2 || frames < 0) {
    return nullptr;
  }
  audio::Sample s;
  s.channels = channels;
  s.frames = frames;
  s.data.assign(static_cast<std::size_t>(channels) * static_cast<std::size_t>(frames), 0);
  w.bank.put(id, std::move(s));
  return const_cast<std::int16_t*>(w.bank.sample(id).data.data());
}

// The bank is complete: the mixer is made with every allocation it will ever need.
EMSCRIPTEN_KEEPALIVE int nay_mix_start(int voices) {
  Worklet& w = worklet();
  if (!w.mixer) w.mixer = std::make_unique<audio::Mixer>(w.bank, voices);
  return w.bank.size();
}

EMSCRIPTEN_KEEPALIVE std::uint32_t* nay_mix_inbox() {
  return worklet().inbox;
}
EMSCRIPTEN_KEEPALIVE int nay_mix_inbox_commands() {
  return kInboxCommands;
}

// Takes the first `count` records of the inbox in order: commands are queued for the next
// render, and an advance applies what is queued and moves the sound on without output.
EMSCRIPTEN_KEEPALIVE void nay_mix_post(int count) {
  Worklet& w = worklet();
  if (!w.mixer) return;
  count = std::clamp(count, 0, kInboxCommands);
  for (int i = 0; i < count; ++i) {
    using Type = web::wire::Record::Type;
    const web::wire::Record r =
        web::wire::unpack(w.inbox + static_cast<std::ptrdiff_t>(i) * web::wire::kRecordWords);
    if (r.type == Type::Command) {
      w.mixer->send(r.command);
    } else if (r.type == Type::Advance) {
      w.mixer->advance(r.frames);
    } else {
      ++w.badCommands;
    }
  }
}

// Moves the sound on by `frames` without output, as if they had been rendered: the worklet
// rests while the mixer is quiet and accounts for the time here, before the next commands.
EMSCRIPTEN_KEEPALIVE void nay_mix_advance(int frames) {
  Worklet& w = worklet();
  if (w.mixer && frames > 0) w.mixer->advance(frames);
}

// Mixes `frames` (at most 256) into nay_mix_left() and nay_mix_right(). Allocates nothing.
// Returns 1 when the mixer is quiet afterwards: every later quantum is silence until the next
// command, and need not be rendered.
EMSCRIPTEN_KEEPALIVE int nay_mix_render(int frames) {
  Worklet& w = worklet();
  frames = std::clamp(frames, 0, kMostFrames);
  if (!w.mixer) {
    std::fill(w.left, w.left + frames, 0.0f);
    std::fill(w.right, w.right + frames, 0.0f);
    return 0;
  }
  w.mixer->render(w.interleaved, frames);
  float peak = w.peak;
  for (int i = 0; i < frames; ++i) {
    w.left[i] = w.interleaved[2 * i];
    w.right[i] = w.interleaved[2 * i + 1];
    peak = std::max(peak, std::max(std::fabs(w.left[i]), std::fabs(w.right[i])));
  }
  w.peak = peak;
  return w.mixer->quiet() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE float* nay_mix_left() {
  return worklet().left;
}
EMSCRIPTEN_KEEPALIVE float* nay_mix_right() {
  return worklet().right;
}

// Moves the end notices so far into nay_mix_notice_words() (sound, epoch pairs); their count.
EMSCRIPTEN_KEEPALIVE int nay_mix_notices() {
  Worklet& w = worklet();
  if (!w.mixer) return 0;
  int n = 0;
  eng::EndNotice notice;
  while (n < kMostNotices && w.mixer->receive(notice)) {
    w.notices[2 * n] = static_cast<std::uint32_t>(notice.sound);
    w.notices[2 * n + 1] = notice.epoch;
    ++n;
  }
  return n;
}
EMSCRIPTEN_KEEPALIVE std::uint32_t* nay_mix_notice_words() {
  return worklet().notices;
}

// The loudest sample since the last call.
EMSCRIPTEN_KEEPALIVE float nay_mix_take_peak() {
  Worklet& w = worklet();
  const float p = w.peak;
  w.peak = 0;
  return p;
}

// Commands lost so far: dropped by a full queue or not understood.
EMSCRIPTEN_KEEPALIVE int nay_mix_lost_commands() {
  const Worklet& w = worklet();
  return static_cast<int>((w.mixer ? w.mixer->droppedCommands() : 0) + w.badCommands);
}

}  // extern "C"
