#include "engine/trace.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace eng {

namespace {

// One UTF-8 sequence from s[i] on: its length and whether it is well-formed. A sequence that
// breaks off is as long as its longest start that could still have become well-formed (at
// least one byte): that is what one U+FFFD replaces. Overlong forms, surrogates and code points
// above U+10FFFF are not well-formed.
struct Utf8Run {
  std::size_t length;
  bool ok;
};

Utf8Run utf8Run(std::string_view s, std::size_t i) {
  const unsigned char lead = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return {1, false};
  }
  for (std::size_t k = 1; k < n; ++k) {
    if (i + k >= s.size()) return {k, false};
    const unsigned char c = static_cast<unsigned char>(s[i + k]);
    if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return {k, false};
  }
  return {n, true};
}

}  // namespace

void appendJsonString(std::string& out, std::string_view s) {
  out.push_back('"');
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      // JSON text is UTF-8: well-formed sequences are kept, anything else becomes U+FFFD.
      const Utf8Run run = utf8Run(s, i);
      if (run.ok) {
        out.append(s.substr(i, run.length));
      } else {
        out += "\\ufffd";
      }
      i += run.length;
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.push_back(c);
        }
    }
    ++i;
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
  // fmt rather than std::to_chars: the browser build's C++ library has no floating-point
  // to_chars, and both builds must write the same digits (their traces are compared).
  char buf[64];
  const auto r = fmt::format_to_n(buf, sizeof buf, "{}", v);
  out.append(buf, r.out);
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
