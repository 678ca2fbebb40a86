// The trace is JSON whatever it is given. Text: well-formed UTF-8 passes through as it is, and
// every byte run that is not well-formed becomes one U+FFFD (one per longest broken start of a
// sequence), in values and keys alike. Numbers: whole ones without a fraction, others in the
// fewest digits that read back to the same double, and null for what JSON has no number for.
// Each line is read back with nlohmann-json, which refuses text that is not UTF-8.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/trace.h"

namespace {

const std::string kBad = "\xEF\xBF\xBD";  // U+FFFD, as nlohmann-json gives it back

struct Case {
  const char* name;
  std::string in;
  std::string out;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class TraceUtf8 : public ::testing::TestWithParam<Case> {};

TEST_P(TraceUtf8, EveryLineIsJsonAndKeepsWhatIsWellFormed) {
  const Case& c = GetParam();
  eng::Trace trace = eng::Trace::memory();
  trace.event("say").str("text", c.in).str(c.in, "key");
  const std::string line = trace.take();
  nlohmann::json j;
  ASSERT_NO_THROW(j = nlohmann::json::parse(line)) << line;
  EXPECT_EQ(j["text"].get<std::string>(), c.out);
  EXPECT_EQ(j[c.out].get<std::string>(), "key");
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, TraceUtf8,
    ::testing::Values(Case{"Ascii", "pad 3 \"on\"\n", "pad 3 \"on\"\n"},
                      Case{"TwoThreeAndFourByteForms", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5",
                           "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5"},
                      Case{"HighestCodePoint", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
                      Case{"LoneContinuation", "a\x80z", "a" + kBad + "z"},
                      Case{"ByteNeverInUtf8", "\xFF\xFE", kBad + kBad},
                      Case{"OverlongTwoByte", "\xC0\xAF", kBad + kBad},
                      Case{"OverlongThreeByte", "\xE0\x80\xAF", kBad + kBad + kBad},
                      Case{"Surrogate", "\xED\xA0\x80", kBad + kBad + kBad},
                      Case{"AboveTheLastCodePoint", "\xF4\x90\x80\x80", kBad + kBad + kBad + kBad},
                      Case{"BrokenOffBeforeAnAsciiByte", "\xE2\x82z", kBad + "z"},
                      Case{"BrokenOffAtTheEnd", "ok\xF0\x9F\x8E", "ok" + kBad},
                      Case{"BrokenThenWellFormed", "\xC3\xC3\xA9", kBad + "\xC3\xA9"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TraceNumbers, ReadBackExactlyInTheFewestDigits) {
  const struct {
    double value;
    const char* text;  // as written
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {-3, "-3"},
      {614, "614"},
      {0.5, "0.5"},
      {0.1, "0.1"},
      {-2.25, "-2.25"},
      {1.0 / 3, "0.3333333333333333"},
      {1e-7, "1e-07"},
      {1e20, "1e+20"},
      {std::nan(""), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) {
    eng::Trace trace = eng::Trace::memory();
    trace.event("n").num("v", c.value);
    const std::string line = trace.take();
    EXPECT_NE(line.find(std::string("\"v\":") + c.text + "}"), std::string::npos) << line;
    const nlohmann::json j = nlohmann::json::parse(line);
    if (std::isfinite(c.value)) {
      EXPECT_EQ(j["v"].get<double>(), c.value) << line;
    } else {
      EXPECT_TRUE(j["v"].is_null()) << line;
    }
  }
}

}  // namespace
