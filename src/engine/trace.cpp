#include "engine/trace.h"

#include <charconv>
#include <cmath>

namespace eng {

void appendJsonString(std::string& out, std::string_view s) {
  out.push_back('"');
  for (const char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

void appendJsonNumber(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  // Values that are whole numbers print without a fraction; others in their shortest form.
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
    out.append(buf, r.ptr);
    return;
  }
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

Trace Trace::memory() {
  Trace t;
  t.on_ = true;
  return t;
}

std::string Trace::take() {
  std::string out;
  out.swap(kept_);
  return out;
}

void Trace::flush() {
  if (out_ != nullptr) std::fflush(out_);
}

TraceEvent::TraceEvent(Trace* trace, std::string_view ev) : trace_(trace) {
  if (trace_ == nullptr) return;
  std::string& l = trace_->line_;
  l.clear();
  l += "{\"f\":";
  appendJsonNumber(l, static_cast<double>(trace_->frame_));
  l += ",\"ev\":";
  appendJsonString(l, ev);
}

TraceEvent::~TraceEvent() {
  if (trace_ == nullptr) return;
  std::string& l = trace_->line_;
  l += "}\n";
  if (trace_->out_ != nullptr) {
    std::fwrite(l.data(), 1, l.size(), trace_->out_);
  } else {
    trace_->kept_ += l;
  }
}

TraceEvent& TraceEvent::str(std::string_view key, std::string_view value) {
  if (trace_ == nullptr) return *this;
  std::string& l = trace_->line_;
  l.push_back(',');
  appendJsonString(l, key);
  l.push_back(':');
  appendJsonString(l, value);
  return *this;
}

TraceEvent& TraceEvent::num(std::string_view key, double value) {
  if (trace_ == nullptr) return *this;
  std::string& l = trace_->line_;
  l.push_back(',');
  appendJsonString(l, key);
  l.push_back(':');
  appendJsonNumber(l, value);
  return *this;
}

TraceEvent& TraceEvent::boolean(std::string_view key, bool value) {
  if (trace_ == nullptr) return *this;
  std::string& l = trace_->line_;
  l.push_back(',');
  appendJsonString(l, key);
  l += value ? ":true" : ":false";
  return *this;
}

TraceEvent& TraceEvent::raw(std::string_view key, std::string_view json) {
  if (trace_ == nullptr) return *this;
  std::string& l = trace_->line_;
  l.push_back(',');
  appendJsonString(l, key);
  l.push_back(':');
  l += json;
  return *this;
}

}  // namespace eng
