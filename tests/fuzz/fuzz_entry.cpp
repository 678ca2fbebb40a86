// The libFuzzer entry point. The fuzz build compiles this file once per target with
// NAY_FUZZ_TARGET naming the target's function; anywhere else it is empty.
#if defined(NAY_FUZZ_TARGET)

#include <cstdio>
#include <cstdlib>

#include "fuzz/targets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::atexit([] {
    const std::string report = fuzzing::fuzzReport();
    if (!report.empty()) std::fprintf(stderr, "nay fuzz: %s\n", report.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken = fuzzing::NAY_FUZZ_TARGET(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "nay fuzz: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}

#endif
