/*
 * Builds the text of a JSON object by appending comma-separated members to one growing body, which
 * json() wraps in braces; its returned reference shows the latest call's text.
 */
#include "engine/var_sink.h"

#include "engine/trace.h"

namespace eng {

void VarSink::var(std::string_view name, double value) {
  if (!body_.empty()) body_.push_back(',');
  appendJsonString(body_, name);
  body_.push_back(':');
  appendJsonNumber(body_, value);
}

void VarSink::var(std::string_view name, std::string_view value) {
  if (!body_.empty()) body_.push_back(',');
  appendJsonString(body_, name);
  body_.push_back(':');
  appendJsonString(body_, value);
}

const std::string& VarSink::json() {
  out_ = "{" + body_ + "}";
  return out_;
}

}  // namespace eng
