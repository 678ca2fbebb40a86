// The game thread and the audio thread at once, as with a realtime callback.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "audio/mixer.h"
#include "audio_test_util.h"

namespace {

using audio::Mixer;

// Without Stop or StopAll every play ends exactly once: by itself, stolen or refused.
TEST(MixerThreads, EveryPlayEndsOnceWhileRenderingOnAnotherThread) {
  audio::SampleBank bank;
  for (int i = 0; i < 4; ++i) bank.add(audio_test::constantSample(200 + 300 * i, 1000));
  Mixer m(bank);
  constexpr int kPlays = 30000;

  std::atomic<bool> sending{true};
  std::thread audioThread([&] {
    std::vector<float> out(256 * 2);
    // Keeps going until the game thread is done and every voice has finished.
    while (sending.load(std::memory_order_acquire) || m.activeVoices() > 0) {
      m.render(out.data(), 256);
    }
    m.render(out.data(), 256);  // commands sent just before the flag fell
    while (m.activeVoices() > 0) m.render(out.data(), 256);
  });

  std::vector<int> seen(kPlays, 0);
  int received = 0;
  auto take = [&] {
    eng::EndNotice n;
    while (m.receive(n)) {
      ++seen[n.epoch];
      ++received;
    }
  };
  for (int i = 0; i < kPlays; ++i) {
    m.send(
        audio_test::playCmd(i % 4, i % 3 == 0 ? 10 : i % 2, false, static_cast<std::uint32_t>(i)));
    // Fewer plays in flight than either queue holds, so nothing needs dropping.
    while (i - received > 2000) {
      take();
      std::this_thread::yield();
    }
  }
  sending.store(false, std::memory_order_release);
  audioThread.join();
  take();

  EXPECT_EQ(m.droppedCommands(), 0u);
  EXPECT_EQ(m.droppedNotices(), 0u);
  for (int i = 0; i < kPlays; ++i) ASSERT_EQ(seen[i], 1) << "play " << i;
}

}  // namespace
