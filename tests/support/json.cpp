#include "support/json.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace testing_json {
namespace {

class Parser {
 public:
  explicit Parser(const std::string& t) : t_(t) {}

  Value document() {
    Value v = value();
    ws();
    if (i_ != t_.size()) fail("trailing text");
    return v;
  }

 private:
  [[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string("json: ") + what + " at " + std::to_string(i_) + " in " +
                             t_);
  }
  void ws() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\n' || t_[i_] == '\t' || t_[i_] == '\r'))
      ++i_;
  }
  bool eat(char c) {
    ws();
    if (i_ < t_.size() && t_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  std::string string() {
    if (!eat('"')) fail("expected string");
    std::string out;
    while (i_ < t_.size() && t_[i_] != '"') {
      char c = t_[i_++];
      if (c == '\\') {
        if (i_ >= t_.size()) fail("bad escape");
        const char e = t_[i_++];
        switch (e) {
          case 'n': c = '\n'; break;
          case 't': c = '\t'; break;
          case 'r': c = '\r'; break;
          case 'u':
            if (i_ + 4 > t_.size()) fail("bad escape");
            c = static_cast<char>(std::strtol(t_.substr(i_, 4).c_str(), nullptr, 16));
            i_ += 4;
            break;
          default: c = e;
        }
      }
      out.push_back(c);
    }
    if (i_ >= t_.size()) fail("unterminated string");
    ++i_;
    return out;
  }
  Value value() {
    ws();
    if (i_ >= t_.size()) fail("unexpected end");
    Value v;
    const char c = t_[i_];
    if (c == '{') {
      ++i_;
      v.kind = Value::Kind::Object;
      if (eat('}')) return v;
      do {
        ws();
        const std::string k = string();
        if (!eat(':')) fail("expected :");
        v.obj[k] = value();
      } while (eat(','));
      if (!eat('}')) fail("expected }");
    } else if (c == '[') {
      ++i_;
      v.kind = Value::Kind::Array;
      if (eat(']')) return v;
      do v.arr.push_back(value());
      while (eat(','));
      if (!eat(']')) fail("expected ]");
    } else if (c == '"') {
      v.kind = Value::Kind::String;
      v.str = string();
    } else if (t_.compare(i_, 4, "true") == 0) {
      v.kind = Value::Kind::Bool;
      v.b = true;
      i_ += 4;
    } else if (t_.compare(i_, 5, "false") == 0) {
      v.kind = Value::Kind::Bool;
      i_ += 5;
    } else if (t_.compare(i_, 4, "null") == 0) {
      i_ += 4;
    } else {
      char* end = nullptr;
      v.kind = Value::Kind::Number;
      v.num = std::strtod(t_.c_str() + i_, &end);
      if (end == t_.c_str() + i_) fail("bad value");
      i_ = static_cast<size_t>(end - t_.c_str());
    }
    return v;
  }

  const std::string& t_;
  size_t i_ = 0;
};

}  // namespace

const Value& Value::operator[](const std::string& k) const {
  static const Value null;
  const auto it = obj.find(k);
  return it == obj.end() ? null : it->second;
}

Value parse(const std::string& text) { return Parser(text).document(); }

std::vector<Value> parseLines(const std::string& text) {
  std::vector<Value> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(parse(line));
  return out;
}

}  // namespace testing_json
