/*
 * Routes the program's global new and delete through malloc and free, counting calls on the way. A
 * thread opts in with its own flag, while the total is shared, so calls and reset act on the sum
 * over all armed threads.
 */
#include "support/heap_watch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace heap_watch {
namespace {

thread_local bool tArmed = false;
std::atomic<int> gCalls{0};

void* allocate(std::size_t n) {
  // Counted before the attempt, so a failed allocation counts too.
  count();
  // malloc(0) may return null, which would look like exhaustion here, so an empty request asks for
  // one byte.
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}

void* allocateAligned(std::size_t n, std::align_val_t a) {
  count();
  // Rounds up to whole alignment units: 20 bytes at alignment 16 give 35 / 16 * 16 = 32, and 0
  // bytes give 0, replaced by one unit below.
  const std::size_t align = static_cast<std::size_t>(a);
  // aligned_alloc wants a multiple of the alignment, and no zero.
  const std::size_t size = (n + align - 1) / align * align;
  if (void* p = std::aligned_alloc(align, size == 0 ? align : size)) return p;
  throw std::bad_alloc();
}

void release(void* p) noexcept {
  // Deleting null is not counted; a new and its delete together count as two calls.
  if (p != nullptr) count();
  std::free(p);
}

}  // namespace

void arm() {
  tArmed = true;
}
void disarm() {
  tArmed = false;
}
bool armed() {
  return tArmed;
}
void count() {
  // Relaxed order is enough because the counter guards no other data.
  if (tArmed) gCalls.fetch_add(1, std::memory_order_relaxed);
}
int calls() {
  return gCalls.load();
}
void reset() {
  gCalls = 0;
}

}  // namespace heap_watch

using heap_watch::allocate;
using heap_watch::allocateAligned;
using heap_watch::release;

// Every form, so that no allocation reaches the default one and comes back here (or the other
// way round) to be freed by the wrong allocator.
void* operator new(std::size_t n) {
  return allocate(n);
}
void* operator new[](std::size_t n) {
  return allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  heap_watch::count();
  return std::malloc(n == 0 ? 1 : n);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
  return operator new(n, t);
}
void* operator new(std::size_t n, std::align_val_t a) {
  return allocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return allocateAligned(n, a);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  // An exception leaving a noexcept function would terminate the program, so failure becomes the
  // null that nothrow callers test for.
  try {
    return allocateAligned(n, a);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t& t) noexcept {
  return operator new(n, a, t);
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
void operator delete(void* p, const std::nothrow_t&) noexcept {
  release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  release(p);
}
// Memory from aligned_alloc is released with plain free, so the aligned forms need no path of
// their own.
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
