// Where an instance or the app globals list their fields, for dumps.
#pragma once

#include <string>
#include <string_view>

namespace eng {

class VarSink {
 public:
  void var(std::string_view name, double value);
  void var(std::string_view name, std::string_view value);
  const std::string& json();  // {"name":value,...}
  void clear() { body_.clear(); }

 private:
  std::string body_;
  std::string out_;
};

}  // namespace eng
