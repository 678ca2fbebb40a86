// The audio device through SDL's disk driver: small buffers, a callback that keeps running,
// a lost device reopened, and no device at all said once.
#if defined(NAY_HAVE_SDL)
#include "platform/sdl/audio_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio/audio_test_util.h"

namespace {

using sdl::AudioOutput;

std::uint64_t ticks() {
  return SDL_GetTicks64();
}

// Waits until the callback has written more than `frames` frames; false after two seconds.
bool writesPast(const sdl::CallbackMix& mix, std::uint64_t frames) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (mix.framesOut() <= frames) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class Device : public ::testing::Test {
 protected:
  static void useDriver(const char* driver) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", driver, 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  }
  void TearDown() override {
    out.close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    unsetenv("SDL_AUDIODRIVER");
  }

  audio::SampleBank bank;
  audio::Mixer mixer{bank};
  sdl::CountingBackend backend{mixer};
  sdl::CallbackMix mix{mixer, backend, ticks};
  AudioOutput out{mix};
};

TEST_F(Device, OpensSmallBuffersAndKeepsTheCallbackRunning) {
  useDriver("disk");
  ASSERT_TRUE(out.open()) << SDL_GetError();
  EXPECT_EQ(out.bufferFrames(), AudioOutput::kAskFrames);
  EXPECT_LE(out.bufferFrames(), AudioOutput::kMaxFrames);
  ASSERT_TRUE(writesPast(mix, 0));
  // Running with nothing to play: the first note will find it going.
  const std::uint64_t before = mix.framesOut();
  EXPECT_TRUE(writesPast(mix, before + 10 * 128));
}

TEST_F(Device, ALostDeviceIsReopenedAndTheMixerGoesOn) {
  useDriver("disk");
  ASSERT_TRUE(out.open());
  ASSERT_TRUE(writesPast(mix, 0));
  out.deviceRemoved(out.deviceId() + 1000);  // someone else's device: nothing happens
  EXPECT_TRUE(out.isOpen());
  out.deviceRemoved(out.deviceId());
  EXPECT_FALSE(out.isOpen());
  out.retry(ticks());
  ASSERT_TRUE(out.isOpen());
  const std::uint64_t before = mix.framesOut();
  EXPECT_TRUE(writesPast(mix, before + 128));
}

TEST_F(Device, WithNoDeviceTheAppRunsSilentAndSaysSoOnce) {
  useDriver("no-such-driver");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(out.open());
  EXPECT_FALSE(out.open());
  out.deviceAdded();  // a device plugged in is tried at once, quietly
  out.retry(ticks());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(out.isOpen());
  EXPECT_EQ(said.find("nay: no audio device ("), 0u) << said;
  EXPECT_NE(said.find("running silent"), std::string::npos);
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "more than one line: " << said;
}

}  // namespace
#endif
