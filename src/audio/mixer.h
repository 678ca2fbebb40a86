// The software mixer behind the game's sound calls. The game thread sends commands and takes
// end notices through lock-free queues; render() (the audio thread, or the game thread when
// headless) applies the queued commands and mixes the voices. Everything is allocated at
// construction: render, advance and the commands they apply never allocate, lock or wait.
// The same commands at the same block boundaries give the same samples, bit for bit.
// No cut clicks: a voice that stops, is stolen or is started over fades out over a few
// milliseconds (fade.h) in a tail slot of its own, so its voice is free at once and every
// event keeps its time; a loop whose sample does not start from silence fades in as long.
// Gain ramps longer than SoundGain::kMaxRampFrames (about 350 s) are cut to that length.
// A synthesised voice (breath_voice.h) is played from its recipe as it goes: its tone into the
// mix, its breath into its colour's bus (breath_bus.h), both at the sound's gain; the stretches
// the sound's gain leaves silent are not synthesised.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/breath_bus.h"
#include "audio/breath_voice.h"
#include "audio/fade.h"
#include "audio/limiter.h"
#include "audio/sample_bank.h"
#include "audio/sound_gain.h"
#include "audio/spsc_queue.h"
#include "engine/audio_backend.h"

namespace audio {

class Mixer : public eng::AudioBackend {
 public:
  static constexpr int kDefaultVoices = 64;
  static constexpr int kMinVoices = 48;
  static constexpr std::size_t kQueueCapacity = 4096;
  static constexpr int kChunkFrames = 4096;  // renderInt16 works in blocks of this size
  // A full-scale sample at gain 1 comes out at half scale, leaving room for a few voices
  // before the limiter has to act.
  static constexpr float kMasterGain = 0.5f;
  static constexpr float kMaxGain = 16.0f;  // sound gains are clamped to [0, kMaxGain]

  // `bank` must outlive the mixer and stay unchanged while it runs. Fewer than kMinVoices
  // voices are raised to kMinVoices.
  explicit Mixer(const SampleBank& bank, int voices = kDefaultVoices);

  // Game thread. A command that finds the queue full is dropped and counted.
  void send(const eng::AudioCommand& cmd) override;
  // Game thread.
  bool receive(eng::EndNotice& notice) override;

  // Applies every queued command, then writes `frames` interleaved stereo frames to `out`.
  void render(float* out, int frames);
  // render() converted to int16 with clamping, in blocks of kChunkFrames.
  void renderInt16(std::int16_t* out, int frames);
  // Applies every queued command and moves voices and gain ramps on by `frames` exactly as
  // render() would, sending the same notices, without producing output.
  void advance(int frames);

  // Inspection, from the rendering thread or while nothing renders.
  int voiceCount() const { return static_cast<int>(voices_.size()); }
  int activeVoices() const;
  int voicesOf(eng::SoundId sound) const;  // fading tails are not voices of their sound
  int fadingTails() const;
  // No voice and no tail sounds: render() gives exact silence (and advance() is the same as
  // it) until the next command.
  bool quiet() const;
  float gainOf(eng::SoundId sound) const;  // 0 for an unknown sound
  std::uint32_t droppedCommands() const { return droppedCommands_.load(std::memory_order_relaxed); }
  std::uint32_t droppedNotices() const { return droppedNotices_.load(std::memory_order_relaxed); }

 private:
  struct Voice {
    const Sample* sample = nullptr;  // null: free; for a synthesised voice, only its length
    const BreathInstrument* instrument = nullptr;  // a synthesised voice's; null for a sample
    eng::SoundId sound = eng::kNoSound;
    std::uint32_t epoch = 0;
    std::uint64_t serial = 0;  // start order; the oldest is stolen first
    int pos = 0;               // next frame of the sample
    int attack = 0;            // frames of its fade-in played; kFadeFrames once done or none
    std::uint8_t priority = 0;
    bool loop = false;
    std::uint32_t variant = 0;
    BreathState breath;  // a synthesised voice's note

    bool active() const { return sample != nullptr; }
  };

  // What is left of a voice that was cut: it fades out at the level it had at the cut, the
  // sound's later gain changes aside (a pad pressed again sets full gain for its new note).
  struct Tail {
    const Sample* sample = nullptr;  // null: free
    int pos = 0;
    int fade = 0;  // frames of the fade-out played
    float level = 0.0f;
    bool loop = false;
    const BreathInstrument* instrument = nullptr;
    BreathState breath;

    bool active() const { return sample != nullptr; }
  };

  // Commands (mixer_commands.cpp).
  void applyCommands();
  void apply(const eng::AudioCommand& cmd);
  void play(const eng::AudioCommand& cmd);
  void stop(eng::SoundId sound);
  void stopAll();
  Voice* freeVoice();
  Voice* victim(std::uint8_t priority);
  void cut(Voice& v);  // ends the voice with a fade-out, no notice
  Tail& freeTail();
  bool knownSound(eng::SoundId sound) const { return sound >= 0 && sound < soundCount_; }
  SoundGain& gain(eng::SoundId sound) { return gains_[static_cast<std::size_t>(sound)]; }

  // Mixing (mixer.cpp), in blocks of at most kBreathBusBlock frames.
  void mixBlock(float* out, int frames);
  void mixVoice(Voice& v, float* out, int frames);
  void mixBreathVoice(Voice& v, int frames);  // into dry_ and the buses
  void mixBreathTail(Tail& t, int frames);
  void advanceVoice(Voice& v, int frames);
  void mixTail(Tail& t, float* out, int frames);
  void advanceTail(Tail& t, int frames);
  void advanceGains(int frames);
  void end(Voice& v);  // the voice ended by itself: notice, then free
  void notify(eng::SoundId sound, std::uint32_t epoch);

  const SampleBank& bank_;
  const int soundCount_;
  std::vector<Voice> voices_;
  std::vector<Tail> tails_;       // as many as voices: a stop all of every voice fades them all
  std::vector<SoundGain> gains_;  // one per sound
  std::vector<float> scratch_;    // renderInt16's float block
  std::vector<eng::EndNotice> endings_;  // by voice, while render() mixes (mixing_)
  bool mixing_ = false;
  std::vector<float> gain_;  // a synthesised voice's block: its gain frame by frame
  std::vector<float> dry_;   // the synthesised voices' tones, mono, in a block
  std::array<BreathBus, kBreathBuses> buses_;
  SpscQueue<eng::AudioCommand> commands_;
  SpscQueue<eng::EndNotice> notices_;
  Limiter limiter_;
  std::uint64_t nextSerial_ = 0;
  std::atomic<std::uint32_t> droppedCommands_{0};
  std::atomic<std::uint32_t> droppedNotices_{0};
  static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
};

}  // namespace audio
