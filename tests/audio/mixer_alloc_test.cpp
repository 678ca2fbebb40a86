// The realtime rule: once built, the mixer never touches the heap, on either thread.
// This file replaces the global operator new and delete for the test program with plain
// malloc and free that count calls while a thread has armed them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "audio/mixer.h"
#include "audio_test_util.h"

namespace {

thread_local bool gArmed = false;
thread_local int gHeapCalls = 0;

void* allocate(std::size_t n) {
  if (gArmed) ++gHeapCalls;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}

void* allocateAligned(std::size_t n, std::align_val_t a) {
  if (gArmed) ++gHeapCalls;
  const std::size_t align = static_cast<std::size_t>(a);
  const std::size_t size = (n + align - 1) / align * align;
  if (void* p = std::aligned_alloc(align, size == 0 ? align : size)) return p;
  throw std::bad_alloc();
}

void release(void* p) {
  if (gArmed && p != nullptr) ++gHeapCalls;
  std::free(p);
}

}  // namespace

void* operator new(std::size_t n) {
  return allocate(n);
}
void* operator new[](std::size_t n) {
  return allocate(n);
}
void operator delete(void* p) noexcept {
  release(p);
}
void operator delete[](void* p) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  release(p);
}
// Every other form too, so that no allocation reaches the default one and comes back here (or
// the other way round) to be freed by the wrong allocator.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (gArmed) ++gHeapCalls;
  return std::malloc(n == 0 ? 1 : n);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
  return operator new(n, t);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  release(p);
}
void* operator new(std::size_t n, std::align_val_t a) {
  return allocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return allocateAligned(n, a);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return allocateAligned(n, a);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t& t) noexcept {
  return operator new(n, a, t);
}
void operator delete(void* p, std::align_val_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  release(p);
}

namespace {

using audio::Mixer;
using audio_test::playCmd;

class HeapWatch {
 public:
  HeapWatch() {
    gHeapCalls = 0;
    gArmed = true;
  }
  ~HeapWatch() { gArmed = false; }
  int calls() const { return gHeapCalls; }
};

TEST(MixerHeap, CommandsRenderAndAdvanceNeverAllocate) {
  audio::SampleBank bank;
  for (int i = 0; i < 6; ++i) bank.add(audio_test::sineSample(500 + 400 * i, 20000, 40.0 + i));
  bank.add(audio_test::constantSample(300, 1000, 2));
  Mixer m(bank);
  std::vector<float> out(8192 * 2);
  std::vector<std::int16_t> pcm(9000 * 2);

  int calls = 0;
  {
    // The check is whether the first heap call happens at all; counting keeps the heap
    // itself usable for whatever gtest does in between.
    const HeapWatch watch;
    for (int round = 0; round < 20; ++round) {
      for (int i = 0; i < 80; ++i) {  // beyond the voice count: steals and refusals
        m.send(playCmd(i % 7, i % 3 == 0 ? 10 : i % 2, i % 5 == 0, static_cast<std::uint32_t>(i)));
      }
      m.send(audio_test::rampCmd(round % 7, 0.5f, 30));
      m.send(audio_test::gainCmd((round + 1) % 7, 2.0f));
      m.send(audio_test::stopCmd((round + 2) % 7));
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
    const HeapWatch watch;
    static std::vector<int>* volatile kept = nullptr;  // so the pair cannot be optimised away
    kept = new std::vector<int>(100);
    delete kept;
    calls = watch.calls();
  }
  EXPECT_EQ(calls, 4);
}

}  // namespace
