// The trace lines the tests inspect, read with nlohmann-json into a plain tree.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testing_json {

struct Value {
  enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
  bool b = false;
  double num = 0;
  std::string str;
  std::vector<Value> arr;
  std::map<std::string, Value> obj;

  bool has(const std::string& k) const { return kind == Kind::Object && obj.count(k) > 0; }
  const Value& operator[](const std::string& k) const;
  const Value& operator[](size_t i) const { return arr.at(i); }
  // Convenience: the field as a string / number, "" / 0 when absent.
  std::string s(const std::string& k) const { return has(k) ? obj.at(k).str : std::string(); }
  double n(const std::string& k) const { return has(k) ? obj.at(k).num : 0.0; }
};

// Parses one JSON text; throws std::runtime_error on malformed input.
Value parse(const std::string& text);

// Parses every line of a JSON Lines text.
std::vector<Value> parseLines(const std::string& text);

}  // namespace testing_json
