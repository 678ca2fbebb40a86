// A fuzzer's bytes read as a stream of small choices. Past the end every read gives 0, so any
// input, however short, decodes to something.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzing {

class ByteSource {
 public:
  ByteSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return pos_ >= size_; }
  std::uint8_t byte() { return empty() ? std::uint8_t{0} : data_[pos_++]; }
  // 0 to n - 1.
  int below(int n) { return n <= 1 ? 0 : byte() % n; }
  // lo to hi in 256 even steps.
  double between(double lo, double hi) { return lo + (hi - lo) * byte() / 255.0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace fuzzing
