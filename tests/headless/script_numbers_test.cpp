// Coordinates in a script: the plain decimals that generated scripts are made of and the other
// forms a stream reads give the same doubles; anything else is refused with its line.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "platform/headless/script.h"

namespace {

struct Coordinate {
  const char* text;
  double x;  // NAN: refused
};

class ScriptCoordinates : public ::testing::TestWithParam<Coordinate> {};

TEST_P(ScriptCoordinates, ReadAsAStreamReadsThem) {
  const Coordinate c = GetParam();
  std::istringstream in(std::string("3 down 0 ") + c.text + " 7\n");
  headless::Script s;
  std::string error;
  const bool ok = headless::parseScript(in, "n.txt", &s, &error);
  if (std::isnan(c.x)) {
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, std::string("n.txt:1: x '") + c.text + "' is not a finite number");
    return;
  }
  ASSERT_TRUE(ok) << error;
  ASSERT_EQ(s.events.size(), 1u);
  EXPECT_EQ(s.events[0].x, c.x);
  EXPECT_EQ(std::signbit(s.events[0].x), std::signbit(c.x));
  EXPECT_EQ(s.events[0].y, 7);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptCoordinates,
    ::testing::Values(Coordinate{"0", 0}, Coordinate{"-0", -0.0}, Coordinate{"007", 7},
                      Coordinate{"614", 614}, Coordinate{"0.1", 0.1}, Coordinate{"-12.75", -12.75},
                      Coordinate{"123456789.123456789", 123456789.123456789},
                      Coordinate{"12345678901234567890", 12345678901234567890.0},
                      Coordinate{"1e2", 100}, Coordinate{"+5", 5}, Coordinate{"5.", 5},
                      Coordinate{".5", 0.5}, Coordinate{"-", NAN}, Coordinate{"1.2.3", NAN},
                      Coordinate{"--1", NAN}, Coordinate{"1e400", NAN}, Coordinate{"12px", NAN},
                      Coordinate{"0x10", NAN}));

// Words are split at any white space a stream splits at, and a line of a generated hour is
// read whole.
TEST(ScriptWords, TabsAndRunsOfSpacesSeparateWords) {
  std::istringstream in("  4\tdown  2 \t10.5\v20\r\n9 up\f2\n");
  headless::Script s;
  std::string error;
  ASSERT_TRUE(headless::parseScript(in, "w.txt", &s, &error)) << error;
  ASSERT_EQ(s.events.size(), 2u);
  EXPECT_EQ(s.events[0].frame, 4);
  EXPECT_EQ(s.events[0].touch, 2);
  EXPECT_EQ(s.events[0].x, 10.5);
  EXPECT_EQ(s.events[0].y, 20);
  EXPECT_EQ(s.events[1].frame, 9);
  EXPECT_EQ(s.events[1].kind, headless::ScriptEvent::Kind::Up);
}

}  // namespace
