// The event trace: one JSON object per line, each with the frame "f" and the event "ev".
// Disabled traces cost one branch per call site.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace eng {

class Trace;

// One event under construction; written out when it goes out of scope.
class TraceEvent {
 public:
  TraceEvent(Trace* trace, std::string_view ev);
  ~TraceEvent();
  TraceEvent(const TraceEvent&) = delete;
  TraceEvent& operator=(const TraceEvent&) = delete;

  TraceEvent& str(std::string_view key, std::string_view value);
  TraceEvent& num(std::string_view key, double value);
  TraceEvent& boolean(std::string_view key, bool value);
  // `json` must already be valid JSON (an array or object).
  TraceEvent& raw(std::string_view key, std::string_view json);

 private:
  Trace* trace_;
};

class Trace {
 public:
  Trace() = default;  // disabled
  explicit Trace(std::FILE* out) : out_(out), on_(out != nullptr) {}

  // Collects the lines in memory instead of a file (tests read them with take()).
  static Trace memory();

  bool on() const { return on_; }
  void setFrame(std::int64_t f) { frame_ = f; }
  std::int64_t frame() const { return frame_; }
  TraceEvent event(std::string_view ev) { return TraceEvent(on_ ? this : nullptr, ev); }

  std::string take();  // memory traces: every line so far, emptied
  void flush();

 private:
  friend class TraceEvent;
  std::string line_;
  std::string kept_;
  std::FILE* out_ = nullptr;
  bool on_ = false;
  std::int64_t frame_ = 0;
};

// JSON text helpers shared by the trace and the dumps.
void appendJsonString(std::string& out, std::string_view s);
void appendJsonNumber(std::string& out, double v);

}  // namespace eng
