// The runner's input script: parsing, checking and playing it into frames.
#include "platform/headless/script.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using headless::Script;

// Each row holds a whole script and the complete message expected for it, so a change of wording,
// file name or line number in an error breaks its row.
struct Bad {
  const char* text;
  const char* error;
};

class ScriptErrors : public ::testing::TestWithParam<Bad> {};

// The name passed to the parser is the prefix of the message: the stream itself has no name, so
// "take.txt" can only come from that argument.
TEST_P(ScriptErrors, AreRefusedWithFileAndLine) {
  std::istringstream in(GetParam().text);
  Script s;
  std::string error;
  EXPECT_FALSE(headless::parseScript(in, "take.txt", &s, &error));
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptErrors,
    ::testing::Values(
        Bad{"10 down 0 1 2\nx down 0 1 2\n", "take.txt:2: frame 'x' is not a whole number"},
        Bad{"-1 up 0\n", "take.txt:1: frame '-1' is not a whole number"},
        Bad{"5\n", "take.txt:1: missing verb after the frame"},
        Bad{"5 jump 0\n", "take.txt:1: unknown verb 'jump'"},
        Bad{"5 down 10 1 2\n", "take.txt:1: touch point '10' is not 0 to 9"},
        Bad{"5 down 0 1\n", "take.txt:1: expected 'FRAME down|move T X Y'"},
        Bad{"5 down 0 1 nan\n", "take.txt:1: y 'nan' is not a finite number"},
        Bad{"5 down 0 inf 3\n", "take.txt:1: x 'inf' is not a finite number"},
        Bad{"5 down 0 1 2 3\n", "take.txt:1: expected 'FRAME down|move T X Y'"},
        Bad{"5 up 3\n", "take.txt:1: touch point 3 is not down"},
        Bad{"5 move 3 1 1\n", "take.txt:1: touch point 3 is not down"},
        Bad{"1 down 3 1 1\n2 down 3 5 5\n", "take.txt:2: touch point 3 is already down"},
        Bad{"1 down 3 1 1\n4 up 3\n4 down 3 2 2\n",
            "take.txt:3: touch point 3 came up in frame 4; it can go down again from the next "
            "frame"},
        Bad{"5 key home\n", "take.txt:1: unknown key 'home' (back, up or down)"},
        Bad{"5 net maybe\n", "take.txt:1: net 'maybe' is not on or off"},
        // order of frames counts, not order of lines
        Bad{"9 up 0\n3 down 0 1 1\n9 move 0 4 4\n", "take.txt:3: touch point 0 is not down"}));

// The up of frame 20 is written before the down of frame 10, so the parse succeeds only if touches
// are checked in frame order.
TEST(Script, LinesInAnyOrderPlayByFrameWithCommentsAndBlanks) {
  std::istringstream in(
      "# a comment\n\n20 up 1\n10 down 1 5.5 -3   # trailing comment\n15 move 1 700 8\n"
      "12 key back\n13 net off\n");
  Script s;
  std::string error;
  ASSERT_TRUE(headless::parseScript(in, "s", &s, &error)) << error;
  EXPECT_EQ(s.lastFrame(), 20);
  headless::ScriptPlayer p(s);
  // Frames are asked for one by one in rising order, including those without events.
  for (int f = 0; f < 10; ++f) EXPECT_FALSE(p.frame(f).touch[1].held);
  eng::InputFrame in10 = p.frame(10);
  EXPECT_TRUE(in10.touch[1].down && in10.touch[1].held);
  EXPECT_DOUBLE_EQ(in10.touch[1].x, 5.5);
  EXPECT_DOUBLE_EQ(in10.touch[1].y, -3);
  // The down flag marks the landing alone: set in frame 10, clear again in frame 11.
  EXPECT_FALSE(p.frame(11).touch[1].down);
  EXPECT_TRUE(p.frame(12).backReleased);
  // The network state is that of the last frame played. Frame 12 comes before the "net off" of
  // frame 13, so it is still connected here.
  EXPECT_TRUE(p.networkConnected());
  p.frame(13);
  EXPECT_FALSE(p.networkConnected());
  p.frame(14);
  const eng::InputFrame in15 = p.frame(15);
  EXPECT_DOUBLE_EQ(in15.touch[1].x, 700);  // outside the scene is allowed
  for (int f = 16; f < 20; ++f) p.frame(f);
  // An up line carries no coordinates, so the position checked below has to be kept from the move
  // in frame 15.
  const eng::InputFrame in20 = p.frame(20);
  EXPECT_TRUE(in20.touch[1].up);
  EXPECT_FALSE(in20.touch[1].held);
  EXPECT_DOUBLE_EQ(in20.touch[1].x, 700);  // lifted where it was
}

// Both edges are reported in the one frame, while held gives the state after its last event and so
// stays false.
TEST(Script, DownAndUpInOneFrame) {
  std::istringstream in("7 down 2 10 10\n7 up 2\n");
  Script s;
  std::string error;
  ASSERT_TRUE(headless::parseScript(in, "s", &s, &error)) << error;
  headless::ScriptPlayer p(s);
  for (int f = 0; f < 7; ++f) p.frame(f);
  const eng::InputFrame in7 = p.frame(7);
  EXPECT_TRUE(in7.touch[2].down);
  EXPECT_TRUE(in7.touch[2].up);
  EXPECT_FALSE(in7.touch[2].held);
}

// Read again from its stream as it plays, a script in frame order gives the same input frame by
// frame as the parsed script; lines out of frame order are noted, so that such a script is
// played from memory.
TEST(Script, AStreamInFrameOrderPlaysAsTheParsedScript) {
  // Frames 3 and 12 hold two events each, so the stream player must take every line of a frame
  // before it returns that frame.
  const std::string text =
      "# comment\n3 down 0 1.5 2\n3 down 1 7 7\n5 move 0 9 9.25\n\n5 up 1\n8 key up\n"
      "9 net off\n12 up 0\n12 net on\n";
  // Parsing reads its stream to the end, so the streaming player needs a second one over the same
  // text.
  std::istringstream parsed(text), streamed(text);
  Script s;
  std::string error;
  ASSERT_TRUE(headless::parseScript(parsed, "s", &s, &error)) << error;
  // Equal frame numbers in a row, such as 3 and 3, still count as in order.
  EXPECT_TRUE(s.inFileOrder);
  headless::ScriptPlayer fromMemory(s), fromStream(streamed);
  // The last event is in frame 12; frames 13 to 15 check that both players also agree once the
  // script has run out.
  for (int f = 0; f < 16; ++f) {
    SCOPED_TRACE(f);
    const eng::InputFrame a = fromMemory.frame(f), b = fromStream.frame(f);
    for (std::size_t t = 0; t < 2; ++t) {
      EXPECT_EQ(a.touch[t].down, b.touch[t].down);
      EXPECT_EQ(a.touch[t].up, b.touch[t].up);
      EXPECT_EQ(a.touch[t].held, b.touch[t].held);
      EXPECT_DOUBLE_EQ(a.touch[t].x, b.touch[t].x);
      EXPECT_DOUBLE_EQ(a.touch[t].y, b.touch[t].y);
    }
    EXPECT_EQ(a.upReleased, b.upReleased);
    EXPECT_EQ(fromMemory.networkConnected(), fromStream.networkConnected());
  }
  // The same Script is parsed into again. Its flag was true from the first text, so the parser has
  // to set it anew. The text itself is valid, since by frame the down at 3 precedes the up at 9.
  std::istringstream shuffled("9 up 0\n3 down 0 1 1\n");
  ASSERT_TRUE(headless::parseScript(shuffled, "s", &s, &error)) << error;
  EXPECT_FALSE(s.inFileOrder);
}

}  // namespace
