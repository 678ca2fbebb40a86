// A bounded lock-free queue between exactly one producer thread and one consumer thread.
// All storage is allocated at construction; push and pop never allocate, lock or wait.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace audio {

template <typename T>
class SpscQueue {
 public:
  // `capacity` is rounded up to a power of two (at least 1) so indices wrap with a mask.
  explicit SpscQueue(std::size_t capacity)
      : capacity_(roundUp(capacity)), mask_(capacity_ - 1), slots_(new T[capacity_]) {}
  SpscQueue(const SpscQueue&) = delete;
  SpscQueue& operator=(const SpscQueue&) = delete;

  // Producer: false when full.
  bool push(const T& value) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == capacity_) return false;
    slots_[tail & mask_] = value;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }

  // Consumer: false when empty.
  bool pop(T& value) {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return false;
    value = slots_[head & mask_];
    head_.store(head + 1, std::memory_order_release);
    return true;
  }

  std::size_t capacity() const { return capacity_; }

 private:
  static std::size_t roundUp(std::size_t n) {
    constexpr std::size_t kLargest = ~(~std::size_t{0} >> 1);
    std::size_t c = 1;
    while (c < n && c < kLargest) c <<= 1;
    return c;
  }

  // Apart, so the two threads do not keep stealing one cache line from each other.
  static constexpr std::size_t kLine = 64;

  const std::size_t capacity_;
  const std::size_t mask_;
  const std::unique_ptr<T[]> slots_;
  // Both counters only grow; their difference is the fill level, so every slot is usable.
  alignas(kLine) std::atomic<std::size_t> head_{0};  // next slot to pop; written by the consumer
  alignas(kLine) std::atomic<std::size_t> tail_{0};  // next slot to push; written by the producer
};

}  // namespace audio
