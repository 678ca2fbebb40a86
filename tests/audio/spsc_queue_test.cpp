/*
 * Checks SpscQueue on one thread, first alone and then against a model, and finally between two
 * threads. A push to a full queue and a pop from an empty one return false, so the threaded test
 * has to retry, yielding in between.
 */
#include "audio/spsc_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <thread>

namespace {

using audio::SpscQueue;

// A requested size is rounded up to a power of two: 5 gives 8, 4 stays 4, and 0 still gives one
// slot.
TEST(SpscQueue, CapacityIsAPowerOfTwo) {
  EXPECT_EQ(SpscQueue<int>(0).capacity(), 1u);
  EXPECT_EQ(SpscQueue<int>(4).capacity(), 4u);
  EXPECT_EQ(SpscQueue<int>(5).capacity(), 8u);
  EXPECT_EQ(SpscQueue<int>(4096).capacity(), 4096u);
}

TEST(SpscQueue, FillsToCapacityAndEmptiesInOrder) {
  SpscQueue<int> q(8);
  int v = -1;
  EXPECT_FALSE(q.pop(v));
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(q.push(i)) << i;
  EXPECT_FALSE(q.push(8)) << "full";
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(q.pop(v));
    EXPECT_EQ(v, i);
  }
  EXPECT_FALSE(q.pop(v)) << "empty";
}

// Against a plain deque, through thousands of wraps of a small ring.
TEST(SpscQueue, MatchesAFifoAcrossManyWraps) {
  SpscQueue<int> q(4);
  std::deque<int> model;
  std::uint32_t seed = 12345;
  int next = 0;
  for (int step = 0; step < 20000; ++step) {
    seed = seed * 1664525u + 1013904223u;
    // The low bit of this generator simply alternates, which would pair each push with a pop and
    // never fill the ring; the higher bits give uneven runs.
    if ((seed >> 16) % 2 == 0) {
      const bool room = model.size() < 4;
      ASSERT_EQ(q.push(next), room) << step;
      if (room) model.push_back(next);
      // Counts up even after a refused push, so a refused value that got in anyway would not match
      // the model.
      ++next;
    } else {
      int v = -1;
      ASSERT_EQ(q.pop(v), !model.empty()) << step;
      if (!model.empty()) {
        ASSERT_EQ(v, model.front()) << step;
        model.pop_front();
      }
    }
  }
}

// One producer and one consumer at full speed: nothing lost, duplicated or reordered.
TEST(SpscQueue, HandsOverEveryValueBetweenThreads) {
  constexpr int kCount = 200000;
  SpscQueue<int> q(64);
  std::thread producer([&q] {
    for (int i = 0; i < kCount; ++i) {
      while (!q.push(i)) std::this_thread::yield();
    }
  });
  int expected = 0;
  // Recorded rather than asserted in the loop: an ASSERT would return while the producer is still
  // joinable, and destroying such a thread ends the program.
  bool inOrder = true;
  while (expected < kCount) {
    int v = -1;
    if (!q.pop(v)) {
      std::this_thread::yield();
      continue;
    }
    inOrder = inOrder && v == expected;
    ++expected;
  }
  producer.join();
  EXPECT_TRUE(inOrder);
  int v = -1;
  EXPECT_FALSE(q.pop(v));
}

}  // namespace
