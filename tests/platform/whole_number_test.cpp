// Whole numbers in options: digits only, up to what a 64-bit count holds; anything else is
// refused and leaves the value alone.
#include "platform/common/whole_number.h"

#include <gtest/gtest.h>

namespace {

TEST(WholeNumber, DigitsOnlyUpToASixtyFourBitCount) {
  const struct {
    const char* text;
    bool ok;
    std::int64_t value;
  } cases[] = {
      {"0", true, 0},
      {"007", true, 7},
      {"9223372036854775807", true, INT64_MAX},
      {"9223372036854775808", false, 0},  // one too many
      {"", false, 0},
      {"-1", false, 0},
      {"+1", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"1e3", false, 0},
      {"4.5", false, 0},
      {"0x10", false, 0},
  };
  for (const auto& c : cases) {
    std::int64_t v = -42;
    EXPECT_EQ(common::whole(c.text, &v), c.ok) << "'" << c.text << "'";
    EXPECT_EQ(v, c.ok ? c.value : -42) << "'" << c.text << "'";
  }
}

}  // namespace
