// The window's command line: what it accepts and the message for what it does not.
#if defined(NAY_HAVE_SDL)
#include "platform/sdl/window_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks sdl::parseWindowOptions with one full line it must take, an empty line that shows the
// defaults, and a table of lines it must refuse. parse() turns a vector of C strings into the
// count and pointer the parser wants, with no program name in front. Each check starts from a
// fresh WindowOptions, so a value read back is either a default or set by that line.
bool parse(std::vector<const char*> args, sdl::WindowOptions* o, std::string* error) {
  return sdl::parseWindowOptions(static_cast<int>(args.size()), args.data(), o, error);
}

TEST(WindowOptions, TakesTheRunnersOptionsAndTheWindowsOwn) {
  sdl::WindowOptions o;
  std::string error;
  ASSERT_TRUE(
      parse({"--frames", "600",    "--trace",          "t.jsonl",      "--dump", "5",
             "--dump",   "9",      "--window",         "400x800",      "--seed", "7",
             "--assets", "a",      "--latency-report", "--probe-taps", "50",     "--audio-clock",
             "c.txt",    "--draw", "software"},
            &o, &error))
      << error;
  EXPECT_EQ(o.frames, 600);
  EXPECT_EQ(o.trace, "t.jsonl");
  // --dump may be repeated, and its values are kept in the order given.
  EXPECT_EQ(o.dumps, (std::vector<std::int64_t>{5, 9}));
  EXPECT_EQ(o.width, 400);
  EXPECT_EQ(o.height, 800);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.assets, "a");
  EXPECT_TRUE(o.latencyReport);
  EXPECT_EQ(o.probeTaps, 50);
  EXPECT_EQ(o.audioClock, "c.txt");
  EXPECT_EQ(o.draw, "software");
}

TEST(WindowOptions, DefaultsRunUntilClosedInAWindowFittedToTheDisplay) {
  sdl::WindowOptions o;
  std::string error;
  ASSERT_TRUE(parse({}, &o, &error));
  EXPECT_EQ(o.frames, -1);
  // Zero cannot be asked for, as --window takes sizes from 1 and refuses '0x800', so it can stand
  // for no size given.
  EXPECT_EQ(o.width, 0);
  EXPECT_TRUE(o.trace.empty());
  EXPECT_FALSE(o.latencyReport);
  EXPECT_EQ(o.draw, "auto");
}

TEST(WindowOptions, RefusesBadLinesWithAMessageNamingTheProblem) {
  const struct {
    std::vector<const char*> args;
    // Compared whole, so the quoted value and the stated range are part of what the parser must
    // keep.
    const char* message;
  } cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "-3"}, "--frames wants a whole number, not '-3'"},
      {{"--frames", "1e3"}, "--frames wants a whole number, not '1e3'"},
      {{"--dump", "x"}, "--dump wants a frame number, not 'x'"},
      {{"--window", "400"}, "--window wants WIDTHxHEIGHT (1 to 16384 each), not '400'"},
      {{"--window", "0x800"}, "--window wants WIDTHxHEIGHT (1 to 16384 each), not '0x800'"},
      {{"--window", "400x99999"}, "--window wants WIDTHxHEIGHT (1 to 16384 each), not '400x99999'"},
      {{"--window", "400x"}, "--window wants WIDTHxHEIGHT (1 to 16384 each), not '400x'"},
      {{"--draw", "opengl"}, "--draw wants auto, gpu or software, not 'opengl'"},
      {{"--script", "s.txt"}, "unknown option '--script'"},
      {{"play"}, "unknown option 'play'"},
  };
  for (const auto& c : cases) {
    // Made anew for each line, so a message left by the previous case cannot satisfy this one.
    sdl::WindowOptions o;
    std::string error;
    EXPECT_FALSE(parse(c.args, &o, &error)) << c.message;
    EXPECT_EQ(error, c.message);
  }
}

}  // namespace
#endif
