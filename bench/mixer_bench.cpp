// The audio callback's cost, 256 frames at a time: 64 looping sample voices, each of its own
// sound with a gain ramp running; and the pads as a player holds them, 24 synthesised voices
// beside 40 sample voices.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "assets/pad_voices.h"
#include "audio/mixer.h"

namespace {

audio::SampleBank makeBank(int sounds) {
  audio::SampleBank bank;
  for (int s = 0; s < sounds; ++s) {
    audio::Sample sample;
    sample.channels = 1 + s % 2;
    sample.frames = 48000 + 311 * s;
    for (int i = 0; i < sample.frames * sample.channels; ++i) {
      sample.data.push_back(
          static_cast<std::int16_t>(std::lround(12000.0 * std::sin(0.01 * (s + 1) * i))));
    }
    bank.add(std::move(sample));
  }
  return bank;
}

// The longest ramp, restarted well before it ends.
void rampAll(audio::Mixer& m, int sounds) {
  for (eng::SoundId s = 0; s < sounds; ++s) {
    eng::AudioCommand ramp;
    ramp.kind = eng::AudioCommand::Kind::RampGain;
    ramp.sound = s;
    ramp.gain = s % 2 == 0 ? 0.0f : 2.0f;
    ramp.ms = 1000 * 60 * 60;
    m.send(ramp);
  }
  m.advance(0);
}
constexpr int kRestartEvery = 1 << 15;  // iterations of 256 frames: half the longest ramp

// Every voice playing, each of its own sound, and every sound's gain mid-ramp.
void startAll(audio::Mixer& m, int voices) {
  for (eng::SoundId s = 0; s < voices; ++s) {
    eng::AudioCommand play;
    play.kind = eng::AudioCommand::Kind::Play;
    play.sound = s;
    play.loop = true;
    m.send(play);
  }
  rampAll(m, voices);
}

void BM_Render256With64RampingVoices(benchmark::State& state) {
  constexpr int kVoices = 64;
  const audio::SampleBank bank = makeBank(kVoices);
  audio::Mixer mixer(bank, kVoices);
  startAll(mixer, kVoices);
  std::vector<float> out(256 * 2);
  int sinceRamp = 0;
  for (auto _ : state) {
    if (++sinceRamp == kRestartEvery) {
      state.PauseTiming();
      rampAll(mixer, kVoices);
      sinceRamp = 0;
      state.ResumeTiming();
    }
    mixer.render(out.data(), 256);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["voices"] = mixer.activeVoices();
}
BENCHMARK(BM_Render256With64RampingVoices);

// Every pad held at once, each of the game's 24 pad voices sounding (restarted before its note
// ends, so every block is made from held notes, their onsets included now and then), over 40
// looping sample voices with gain ramps: more than a player's ten fingers and a take's replay
// can hold, with the shouts and a backing loop.
void BM_Render256With24PadsAnd40Voices(benchmark::State& state) {
  constexpr int kSamples = 40;
  audio::SampleBank bank = makeBank(kSamples);
  for (int k = 0; k < assets::kPadVoices; ++k) bank.addVoice(assets::voiceRecipe(k), k);
  audio::Mixer mixer(bank, audio::Mixer::kDefaultVoices);
  startAll(mixer, kSamples);
  const auto playPads = [&mixer](std::uint32_t variant) {
    for (int k = 0; k < assets::kPadVoices; ++k) {
      eng::AudioCommand play;
      play.kind = eng::AudioCommand::Kind::Play;
      play.sound = kSamples + k;
      play.priority = 1;
      play.variant = variant;
      mixer.send(play);
    }
  };
  playPads(0);
  constexpr int kPadEvery = 1500;  // blocks: under a pad note's 1659
  std::vector<float> out(256 * 2);
  int sinceRamp = 0, sincePads = 0;
  std::uint32_t variant = 0;
  for (auto _ : state) {
    if (++sinceRamp == kRestartEvery) {
      state.PauseTiming();
      rampAll(mixer, kSamples);
      sinceRamp = 0;
      state.ResumeTiming();
    }
    if (++sincePads == kPadEvery) {
      state.PauseTiming();
      for (int k = 0; k < assets::kPadVoices; ++k) {
        eng::AudioCommand stop;
        stop.kind = eng::AudioCommand::Kind::Stop;
        stop.sound = kSamples + k;
        mixer.send(stop);
      }
      playPads(++variant);
      sincePads = 0;
      state.ResumeTiming();
    }
    mixer.render(out.data(), 256);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["voices"] = mixer.activeVoices();
}
BENCHMARK(BM_Render256With24PadsAnd40Voices);

// Headless runs without a WAV move the mixer on one game frame (800 frames) at a time.
void BM_AdvanceOneGameFrame(benchmark::State& state) {
  constexpr int kVoices = 64;
  const audio::SampleBank bank = makeBank(kVoices);
  audio::Mixer mixer(bank, kVoices);
  startAll(mixer, kVoices);
  int sinceRamp = 0;
  for (auto _ : state) {
    if (++sinceRamp == kRestartEvery / 4) {
      state.PauseTiming();
      rampAll(mixer, kVoices);
      sinceRamp = 0;
      state.ResumeTiming();
    }
    mixer.advance(800);
    benchmark::ClobberMemory();
  }
  state.counters["voices"] = mixer.activeVoices();
}
BENCHMARK(BM_AdvanceOneGameFrame);

}  // namespace
