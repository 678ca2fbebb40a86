// The realtime rule: once built, the mixer never touches the heap, on either thread. The heap
// is watched through tests/support/heap_watch (nay_tests' operator new and delete count).
#include <gtest/gtest.h>

#include "assets/pad_voices.h"
#include "audio/mixer.h"
#include "audio_test_util.h"
#include "support/heap_watch.h"

namespace {

using audio::Mixer;
using audio_test::playCmd;

TEST(MixerHeap, CommandsRenderAndAdvanceNeverAllocate) {
  audio::SampleBank bank;
  for (int i = 0; i < 6; ++i) bank.add(audio_test::sineSample(500 + 400 * i, 20000, 40.0 + i));
  bank.add(audio_test::constantSample(300, 1000, 2));
  bank.addVoice(assets::voiceRecipe(0));  // synthesised voices: a high and a low pad
  bank.addVoice(assets::voiceRecipe(assets::kPadVoices - 1));
  constexpr int kSounds = 9;
  Mixer m(bank);
  std::vector<float> out(8192 * 2);
  std::vector<std::int16_t> pcm(9000 * 2);

  int calls = 0;
  {
    // The check is whether the first heap call happens at all; counting keeps the heap
    // itself usable for whatever gtest does in between.
    const heap_watch::Scope watch;
    for (int round = 0; round < 20; ++round) {
      for (int i = 0; i < 80; ++i) {  // beyond the voice count: steals and refusals
        m.send(playCmd(i % kSounds, i % 3 == 0 ? 10 : i % 2, i % 5 == 0,
                       static_cast<std::uint32_t>(i)));
      }
      m.send(audio_test::rampCmd(round % kSounds, 0.5f, 30));
      m.send(audio_test::gainCmd((round + 1) % kSounds, 2.0f));
      m.send(audio_test::stopCmd((round + 2) % kSounds));
      m.render(out.data(), 1 + round * 400);
      m.renderInt16(pcm.data(), 9000);
      m.advance(800);
      if (round % 7 == 6) m.send(audio_test::stopAllCmd());
      eng::EndNotice n;
      while (m.receive(n)) {
      }
    }
    calls = watch.calls();
  }
  EXPECT_EQ(calls, 0);
  EXPECT_GT(m.activeVoices(), 0);
}

TEST(MixerHeap, TheWatchSeesAllocations) {
  int calls = 0;
  {
    const heap_watch::Scope watch;
    static std::vector<int>* volatile kept = nullptr;  // so the pair cannot be optimised away
    kept = new std::vector<int>(100);
    delete kept;
    calls = watch.calls();
  }
  EXPECT_EQ(calls, 4);
}

}  // namespace
