/*
 * Turns JSON text into a tree of Value that owns all its data, so tests need no nlohmann types.
 * parse reads one text and convert copies it recursively; parseLines does this for each non-empty
 * line.
 */
#include "support/json.h"

#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace testing_json {
namespace {

Value convert(const nlohmann::json& j) {
  Value v;
  switch (j.type()) {
    case nlohmann::json::value_t::boolean:
      v.kind = Value::Kind::Bool;
      v.b = j.get<bool>();
      break;
    // All numbers become double, so integers beyond 2^53 may be rounded.
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      v.kind = Value::Kind::Number;
      v.num = j.get<double>();
      break;
    case nlohmann::json::value_t::string:
      v.kind = Value::Kind::String;
      v.str = j.get<std::string>();
      break;
    case nlohmann::json::value_t::array:
      v.kind = Value::Kind::Array;
      v.arr.reserve(j.size());
      for (const nlohmann::json& e : j) v.arr.push_back(convert(e));
      break;
    case nlohmann::json::value_t::object:
      v.kind = Value::Kind::Object;
      for (const auto& [key, e] : j.items()) v.obj.emplace(key, convert(e));
      break;
    default:
      break;  // null (and nlohmann's "discarded", which parse never returns)
  }
  return v;
}

}  // namespace

const Value& Value::operator[](const std::string& k) const {
  // Static because a reference to it is returned. Looking up a key on a missing field or a
  // non-object also lands here, so chained lookups by key end in null instead of throwing.
  static const Value null;
  const auto it = obj.find(k);
  return it == obj.end() ? null : it->second;
}

Value parse(const std::string& text) {
  try {
    return convert(nlohmann::json::parse(text));
  } catch (const nlohmann::json::parse_error& e) {
    throw std::runtime_error(std::string("json: ") + e.what() + " in " + text);
  }
}

std::vector<Value> parseLines(const std::string& text) {
  std::vector<Value> out;
  std::istringstream in(text);
  // Empty lines are skipped because parse would throw on them. One malformed line throws and
  // discards the lines already read.
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(parse(line));
  return out;
}

}  // namespace testing_json
