#include "fluid.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <string>

namespace assetgen::fluid {
namespace {

// fluidsynth renders in blocks of 64 frames and applies events at block starts; working in whole
// blocks keeps every event exactly where the score puts it, whatever was rendered before.
constexpr int kBlock = 64;
constexpr int kChannel = 0;
constexpr int kBendCentre = 8192;

// With dynamic sample loading, selecting a preset loads its samples into a cache that all synths
// share and deleting a synth may unload them; done on two threads at once, one synth can start a
// note on samples another is still filling, and under load a note came out different from run
// to run. So every use of the sound font takes turns: loading, rendering and deleting.
std::mutex& loading() {
  static std::mutex m;
  return m;
}

void check(int status, const char* what) {
  if (status != FLUID_OK) throw std::runtime_error(std::string("fluidsynth: ") + what + " failed");
}

// The widest bend the note asks for, in whole semitones, so the pitch wheel's range covers it
// with the finest steps.
int bendRange(const Note& n, double residual) {
  double widest = std::fabs(residual);
  if (!n.bend.empty()) {
    for (const auto& [t, cents] : n.bend.keys())
      widest = std::max(widest, std::fabs(residual + cents));
  }
  if (widest > 2400.0) throw std::runtime_error("a note bent more than two octaves");
  return std::clamp(static_cast<int>(std::ceil(widest / 100.0 + 0.01)), 1, 24);
}

int wheelValue(double cents, int rangeSemitones) {
  const double v = kBendCentre + cents / (100.0 * rangeSemitones) * kBendCentre;
  return std::clamp(static_cast<int>(std::lround(v)), 0, 16383);
}

}  // namespace

void quietLogs() {
  for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
    fluid_set_log_function(level, nullptr, nullptr);
  }
}

Synth::Synth() {
  settings_ = new_fluid_settings();
  if (settings_ == nullptr) throw std::runtime_error("fluidsynth: no settings");
  fluid_settings_setnum(settings_, "synth.sample-rate", kSampleRate);
  fluid_settings_setnum(settings_, "synth.gain", 0.5);
  fluid_settings_setint(settings_, "synth.polyphony", 64);
  fluid_settings_setint(settings_, "synth.reverb.active", 0);
  fluid_settings_setint(settings_, "synth.chorus.active", 0);
  fluid_settings_setint(settings_, "synth.cpu-cores", 1);
  fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
  synth_ = new_fluid_synth(settings_);
  if (synth_ == nullptr) {
    delete_fluid_settings(settings_);
    throw std::runtime_error("fluidsynth: cannot create a synth");
  }
  {
    const std::lock_guard<std::mutex> lock(loading());
    font_ = fluid_synth_sfload(synth_, NAY_SOUNDFONT, 0);
  }
  if (font_ == FLUID_FAILED) {
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
    throw std::runtime_error(std::string("cannot load the sound font ") + NAY_SOUNDFONT);
  }
}

Synth::~Synth() {
  const std::lock_guard<std::mutex> lock(loading());
  delete_fluid_synth(synth_);
  delete_fluid_settings(settings_);
}

Samples Synth::render(const Note& n) {
  const std::lock_guard<std::mutex> lock(loading());
  const int selected = fluid_synth_program_select(synth_, kChannel, font_, n.bank, n.program);
  if (selected != FLUID_OK) {
    throw std::runtime_error("sound font has no preset " + std::to_string(n.bank) + ":" +
                             std::to_string(n.program));
  }
  check(fluid_synth_set_interp_method(synth_, kChannel, FLUID_INTERP_HIGHEST), "interpolation");
  const int key = std::clamp(static_cast<int>(std::lround(69.0 + n.cents / 100.0)), 0, 127);
  const double residual = n.cents - 100.0 * (key - 69);
  const int range = bendRange(n, residual);
  check(fluid_synth_pitch_wheel_sens(synth_, kChannel, range), "bend range");
  const auto bendAt = [&](double t) { return residual + (n.bend.empty() ? 0.0 : n.bend.at(t)); };
  check(fluid_synth_pitch_bend(synth_, kChannel, wheelValue(bendAt(0.0), range)), "bend");
  check(fluid_synth_noteon(synth_, kChannel, key, std::clamp(n.velocity, 1, 127)), "note-on");

  const long holdBlocks = std::max(1L, dsp::samplesFor(n.hold) / kBlock);
  const long blocks = holdBlocks + std::max(0L, dsp::samplesFor(n.tail) / kBlock);
  Samples out(static_cast<std::size_t>(blocks * kBlock));
  float left[kBlock], right[kBlock];
  for (long b = 0; b < blocks; ++b) {
    if (b == holdBlocks) fluid_synth_noteoff(synth_, kChannel, key);
    if (b > 0 && !n.bend.empty()) {
      const double t = static_cast<double>(b * kBlock) / dsp::kRate;
      fluid_synth_pitch_bend(synth_, kChannel, wheelValue(bendAt(t), range));
    }
    check(fluid_synth_write_float(synth_, kBlock, left, 0, 1, right, 0, 1), "render");
    float* o = out.data() + b * kBlock;
    for (int i = 0; i < kBlock; ++i) o[i] = 0.5f * (left[i] + right[i]);
  }
  fluid_synth_all_sounds_off(synth_, -1);
  return out;
}

}  // namespace assetgen::fluid
