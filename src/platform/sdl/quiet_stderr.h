// Silences standard error for a scope. Sound libraries probed by SDL print pages of their own
// complaints on a machine without sound; we say it once in our own words instead.
#pragma once

namespace sdl {

class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace sdl
