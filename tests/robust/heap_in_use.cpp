#include "robust/heap_in_use.h"

#if defined(__SANITIZE_ADDRESS__)
#define NAY_HEAP_FROM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NAY_HEAP_FROM_ASAN 1
#endif
#endif

#if defined(NAY_HEAP_FROM_ASAN)
// Part of every ASan runtime (sanitizer/allocator_interface.h, which GCC does not install).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace robust {

std::size_t heapInUse() {
#if defined(NAY_HEAP_FROM_ASAN)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;  // small blocks and mapped large ones
#endif
}

}  // namespace robust
