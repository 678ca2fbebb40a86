// The realtime rule for the audio callback: it never allocates, locks or waits. This program
// (its own, not nay_tests) replaces the heap (operator new and delete through
// tests/support/heap_watch, and malloc and free here) and the blocking calls of the C library
// with versions that count calls made while the calling thread is armed, and arms the thread
// only while it is inside the callback: one thread of our own calling it directly against a busy
// game thread, and SDL's own audio thread through its disk driver.
#if defined(NAY_SDL_CALLBACK_HEAP_TEST)
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <semaphore.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "audio/audio_test_util.h"
#include "platform/sdl/callback_mix.h"
#include "support/heap_watch.h"

#if defined(__SANITIZE_ADDRESS__)
#define NAY_OWN_MALLOC 0  // the sanitizer owns malloc
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NAY_OWN_MALLOC 0
#else
#define NAY_OWN_MALLOC 1
#endif
#else
#define NAY_OWN_MALLOC 1
#endif

namespace {

std::atomic<int> gLocks{0}, gWaits{0};

template <typename Fn>
Fn next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// ---- the heap ----
#if NAY_OWN_MALLOC
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t n) noexcept {
  heap_watch::count();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) noexcept {
  heap_watch::count();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) noexcept {
  heap_watch::count();
  return __libc_realloc(p, n);
}
void free(void* p) noexcept {
  if (p != nullptr) heap_watch::count();
  __libc_free(p);
}
void* memalign(size_t align, size_t n) noexcept {
  heap_watch::count();
  return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) noexcept {
  return memalign(align, n);
}
int posix_memalign(void** out, size_t align, size_t n) noexcept {
  void* p = memalign(align, n);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}
}
#endif

// ---- locks and waits ----
extern "C" {
int pthread_mutex_lock(pthread_mutex_t* m) noexcept {
  using Fn = int (*)(pthread_mutex_t*);
  static std::atomic<Fn> real{nullptr};
  if (real.load() == nullptr) real.store(next<Fn>("pthread_mutex_lock"));
  if (heap_watch::armed()) gLocks.fetch_add(1, std::memory_order_relaxed);
  return real.load()(m);
}
int pthread_cond_wait(pthread_cond_t* c, pthread_mutex_t* m) {
  using Fn = int (*)(pthread_cond_t*, pthread_mutex_t*);
  static std::atomic<Fn> real{nullptr};
  if (real.load() == nullptr) real.store(next<Fn>("pthread_cond_wait"));
  if (heap_watch::armed()) gWaits.fetch_add(1, std::memory_order_relaxed);
  return real.load()(c, m);
}
int pthread_cond_timedwait(pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t) {
  using Fn = int (*)(pthread_cond_t*, pthread_mutex_t*, const struct timespec*);
  static std::atomic<Fn> real{nullptr};
  if (real.load() == nullptr) real.store(next<Fn>("pthread_cond_timedwait"));
  if (heap_watch::armed()) gWaits.fetch_add(1, std::memory_order_relaxed);
  return real.load()(c, m, t);
}
int sem_wait(sem_t* s) {
  using Fn = int (*)(sem_t*);
  static std::atomic<Fn> real{nullptr};
  if (real.load() == nullptr) real.store(next<Fn>("sem_wait"));
  if (heap_watch::armed()) gWaits.fetch_add(1, std::memory_order_relaxed);
  return real.load()(s);
}
int nanosleep(const struct timespec* want, struct timespec* left) {
  using Fn = int (*)(const struct timespec*, struct timespec*);
  static std::atomic<Fn> real{nullptr};
  if (real.load() == nullptr) real.store(next<Fn>("nanosleep"));
  if (heap_watch::armed()) gWaits.fetch_add(1, std::memory_order_relaxed);
  return real.load()(want, left);
}
int clock_nanosleep(clockid_t clock, int flags, const struct timespec* want,
                    struct timespec* left) {
  using Fn = int (*)(clockid_t, int, const struct timespec*, struct timespec*);
  static std::atomic<Fn> real{nullptr};
  if (real.load() == nullptr) real.store(next<Fn>("clock_nanosleep"));
  if (heap_watch::armed()) gWaits.fetch_add(1, std::memory_order_relaxed);
  return real.load()(clock, flags, want, left);
}
}

namespace {

struct Counts {
  int heap = 0, locks = 0, waits = 0;
};

Counts counts() {
  return {heap_watch::calls(), gLocks.load(), gWaits.load()};
}

void resetCounts() {
  heap_watch::reset();
  gLocks = 0;
  gWaits = 0;
}

std::uint64_t ticks() {
  return SDL_GetTicks64();
}

audio::SampleBank makeBank() {
  audio::SampleBank bank;
  for (int i = 0; i < 6; ++i) bank.add(audio_test::sineSample(600 + 500 * i, 12000, 40.0 + i));
  bank.add(audio_test::constantSample(300, 1000, 2));
  return bank;
}

// The game thread's side while the callback runs: every kind of command, the end notices and
// the latency marks, as the frame loop would, only faster.
struct GameSide {
  audio::Mixer& mixer;
  sdl::CountingBackend& backend;
  sdl::CallbackMix& mix;
  int notices = 0, marks = 0;

  void round(int r) {
    for (int i = 0; i < 20; ++i) {
      backend.send(audio_test::playCmd(i % 7, i % 3 == 0 ? 10 : i % 2, i % 5 == 0,
                                       static_cast<std::uint32_t>(r)));
    }
    backend.send(audio_test::rampCmd(r % 7, 0.3f, 40));
    backend.send(audio_test::gainCmd((r + 1) % 7, 1.5f));
    backend.send(audio_test::stopCmd((r + 2) % 7));
    if (r % 9 == 8) backend.send(audio_test::stopAllCmd());
    if (r % 13 == 5) mix.setPaused(true);
    if (r % 13 == 7) mix.setPaused(false);
    eng::EndNotice n;
    while (backend.receive(n)) ++notices;
    sdl::MixMark m;
    while (mix.takeMark(m)) ++marks;
  }
};

TEST(CallbackHeap, TheWatchSeesAllocationsLocksAndWaits) {
  resetCounts();
  std::thread t([] {
    heap_watch::arm();
    static std::vector<int>* volatile kept = nullptr;  // so the pair cannot be optimised away
    kept = new std::vector<int>(100);
    delete kept;
    void* volatile p = std::malloc(64);
    std::free(p);
    std::mutex m;
    m.lock();
    m.unlock();
    std::this_thread::sleep_for(std::chrono::microseconds(10));
    heap_watch::disarm();
  });
  t.join();
  const Counts c = counts();
  EXPECT_GE(c.heap, 4);
  EXPECT_GE(c.locks, 1);
  EXPECT_GE(c.waits, 1);
}

TEST(CallbackHeap, CalledFromAThreadOfOurOwnItNeverAllocatesLocksOrWaits) {
  const audio::SampleBank bank = makeBank();
  audio::Mixer mixer(bank);
  sdl::CountingBackend backend(mixer);
  sdl::CallbackMix mix(mixer, backend, ticks);
  std::atomic<bool> running{true};
  std::atomic<int> callbacks{0};
  std::atomic<bool> heard{false};
  resetCounts();
  std::thread audioThread([&] {
    std::vector<std::uint8_t> buffer(1000 * 2 * sizeof(float));
    const int lengths[] = {128, 256, 64, 1000, 200};
    int i = 0;
    while (running.load(std::memory_order_acquire)) {
      const int frames = lengths[i++ % 5];
      heap_watch::arm();
      sdl::audioCallback(&mix, buffer.data(), frames * static_cast<int>(2 * sizeof(float)));
      heap_watch::disarm();
      const float* f = reinterpret_cast<const float*>(buffer.data());
      if (f[0] != 0.0f || f[2 * (frames - 1)] != 0.0f) heard.store(true);
      callbacks.fetch_add(1);
    }
  });
  GameSide game{mixer, backend, mix};
  // At least 400 rounds, and on until the audio thread has run 200 callbacks among them: a
  // loaded machine (two cores under the sanitizers) can starve it for a while.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int r = 0;
       r < 400 || (callbacks.load() < 200 && std::chrono::steady_clock::now() < deadline); ++r) {
    game.round(r);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  running.store(false, std::memory_order_release);
  audioThread.join();
  const Counts c = counts();
  EXPECT_EQ(c.heap, 0);
  EXPECT_EQ(c.locks, 0);
  EXPECT_EQ(c.waits, 0);
  // And it did its work meanwhile.
  EXPECT_GT(callbacks.load(), 100);
  EXPECT_TRUE(heard.load());
  EXPECT_GT(game.notices, 0);
  EXPECT_GT(game.marks, 0);
}

std::atomic<int> gSdlCallbacks{0};

// Arms SDL's audio thread only for the time it spends in our callback: SDL locks its own
// device around it.
void SDLCALL armedCallback(void* userdata, Uint8* stream, int len) {
  heap_watch::arm();
  sdl::audioCallback(userdata, stream, len);
  heap_watch::disarm();
  gSdlCallbacks.fetch_add(1);
}

TEST(CallbackHeap, OnSdlsAudioThreadItNeverAllocatesLocksOrWaits) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  const audio::SampleBank bank = makeBank();
  audio::Mixer mixer(bank);
  sdl::CountingBackend backend(mixer);
  sdl::CallbackMix mix(mixer, backend, ticks);
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 128;
  want.callback = armedCallback;
  want.userdata = &mix;
  resetCounts();
  const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  ASSERT_NE(dev, 0u) << SDL_GetError();
  SDL_PauseAudioDevice(dev, 0);
  GameSide game{mixer, backend, mix};
  // As above: on until SDL has called back 150 times, however loaded the machine.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int r = 0;
       r < 300 || (gSdlCallbacks.load() < 150 && std::chrono::steady_clock::now() < deadline);
       ++r) {
    game.round(r);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  SDL_CloseAudioDevice(dev);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  const Counts c = counts();
  EXPECT_EQ(c.heap, 0);
  EXPECT_EQ(c.locks, 0);
  EXPECT_EQ(c.waits, 0);
  EXPECT_GT(gSdlCallbacks.load(), 100);
  EXPECT_GT(game.marks, 0);
}

}  // namespace
#endif
