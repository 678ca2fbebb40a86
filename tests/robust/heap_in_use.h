// Bytes the heap holds right now: the sanitizer's own count in a sanitizer build (its
// allocator stands in for malloc), glibc's count otherwise.
#pragma once

#include <cstddef>

namespace robust {

std::size_t heapInUse();

}  // namespace robust
