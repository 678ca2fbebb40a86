// The take file: a take comes back exactly, in exactly one spelling; every truncation and
// every changed byte of a sample file is refused with a message naming the file; crafted files
// that pass the checksum but lie (counts past the file, dots past the end, unknown kinds, a
// newer version) are refused for what they are; a file on disk is replaced whole or not at all.
#include "export/take_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "export/crc32.h"
#include "support/test_dir.h"

namespace {

namespace fs = std::filesystem;
using take::Take;
using take::TakeDot;

// Every sort of dot: pad on, off and anim, shouts, the last kind (hala4 = 83), two dots in one
// frame, a dot at frame 0 and at the end dot's frame, and steps of one, two and three bytes.
Take sampleTake() {
  Take t;
  t.dots = {{0, 0},    {3, 0},    {5, 20},     {1, 20},     {2, 50},    {72, 200},
            {83, 200}, {70, 300}, {71, 17000}, {76, 17000}, {10, 17005}};
  std::stable_sort(t.dots.begin(), t.dots.end(), [](const TakeDot& a, const TakeDot& b) {
    return a.frame != b.frame ? a.frame < b.frame : a.kind < b.kind;
  });
  t.endFrame = 17005;
  t.clockMins = 4;  // 17005 frames: 283 whole seconds, 4:43
  t.clockSecs = 43;
  return t;
}

std::vector<std::uint8_t> encoded(const Take& t) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(take::encodeTake(t, &bytes, &error)) << error;
  return bytes;
}

// Decodes `bytes`; "" when read, else the message.
std::string refusal(const std::vector<std::uint8_t>& bytes, Take* out = nullptr) {
  Take t;
  t.endFrame = -7;
  std::string error;
  if (take::decodeTake(bytes.data(), bytes.size(), "sample.naytake", &t, &error)) {
    if (out != nullptr) *out = t;
    return "";
  }
  EXPECT_EQ(t.endFrame, -7) << "a refused file changed the take";
  return error;
}

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A crafted file's checksum made to match, as a hostile writer would.
std::vector<std::uint8_t> resealed(std::vector<std::uint8_t> b) {
  std::uint32_t c = take::crc32(0, b.data(), 16);
  c = take::crc32(c, b.data() + 20, b.size() - 20);
  put32(b, 16, c);
  return b;
}

TEST(TakeFile, Crc32IsTheStandardOne) {
  const std::string check = "123456789";
  EXPECT_EQ(take::crc32(0, reinterpret_cast<const std::uint8_t*>(check.data()), check.size()),
            0xCBF43926u);
  EXPECT_EQ(take::crc32(0, nullptr, 0), 0u);
}

TEST(TakeFile, ATakeComesBackExactlyAndHasOneSpelling) {
  for (const Take& t : {sampleTake(), Take{}, Take{{}, 59, 0, 0}, Take{{{83, 60}}, 60, 1, 0}}) {
    const std::vector<std::uint8_t> bytes = encoded(t);
    Take back;
    ASSERT_EQ(refusal(bytes, &back), "");
    EXPECT_EQ(back, t);
    EXPECT_EQ(encoded(back), bytes);
  }
  // Small: a header of 32 bytes and two or three bytes a dot.
  EXPECT_EQ(encoded(sampleTake()).size(), 32u + 11 * 2 + 1 + 2);
}

TEST(TakeFile, TakesNoFileCanHoldAreNotWritten) {
  const auto fault = [](const std::function<void(Take&)>& change) {
    Take t = sampleTake();
    change(t);
    std::vector<std::uint8_t> bytes = {1, 2, 3};
    std::string error;
    EXPECT_FALSE(take::encodeTake(t, &bytes, &error));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    return error;
  };
  EXPECT_NE(fault([](Take& t) { t.dots[2].kind = 84; }), "");  // the end dot is no body dot
  EXPECT_NE(fault([](Take& t) { t.dots[2].kind = -1; }), "");
  EXPECT_NE(fault([](Take& t) { t.dots.back().frame = t.endFrame + 1; }), "");
  EXPECT_NE(fault([](Take& t) { std::swap(t.dots[0], t.dots[5]); }), "");
  EXPECT_NE(fault([](Take& t) { t.endFrame = take::kTakeMaxFrames + 1; }), "");
  EXPECT_NE(fault([](Take& t) { t.clockSecs = 60; }), "");
  EXPECT_NE(fault([](Take& t) { t.clockMins = 5; }), "");  // more than 17005 frames last
}

TEST(TakeFile, EveryTruncationAndEveryChangedByteIsRefusedWithTheFilesName) {
  const std::vector<std::uint8_t> good = encoded(sampleTake());
  for (std::size_t n = 0; n < good.size(); ++n) {
    const std::string why = refusal({good.begin(), good.begin() + static_cast<long>(n)});
    EXPECT_EQ(why.rfind("sample.naytake: ", 0), 0u) << n << " bytes: " << why;
    if (n >= 20) {
      EXPECT_NE(why.find("cut short"), std::string::npos) << n << " bytes: " << why;
    }
  }
  for (std::size_t i = 0; i < good.size(); ++i) {
    for (int v = 0; v < 256; ++v) {
      if (v == good[i]) continue;
      std::vector<std::uint8_t> bad = good;
      bad[i] = static_cast<std::uint8_t>(v);
      const std::string why = refusal(bad);
      ASSERT_EQ(why.rfind("sample.naytake: ", 0), 0u) << "byte " << i << " = " << v << ": " << why;
    }
  }
  std::vector<std::uint8_t> longer = good;
  longer.push_back(0);
  EXPECT_EQ(refusal(longer), "sample.naytake: damaged: 1 bytes more than it says");
}

// Files whose checksum holds but whose contents lie: each refused for its own fault.
TEST(TakeFile, CraftedFilesAreRefusedForWhatTheyAre) {
  const std::vector<std::uint8_t> good = encoded(sampleTake());
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> craft;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"a newer version", [](auto& b) { b[8] = 2; }, "made by a newer version of Nay"},
      {"version 0", [](auto& b) { b[8] = 0; }, "its header makes no sense"},
      {"a short header", [](auto& b) { b[10] = 16; }, "its header makes no sense"},
      {"a longer header", [](auto& b) { b[10] = 36; }, "cut short"},
      {"a body of 4 GB", [](auto& b) { put32(b, 12, 0xFFFFFFF0u); }, "cut short"},
      {"more dots than bytes", [](auto& b) { put32(b, 20, 0x7FFFFFFFu); }, "cannot fit"},
      {"one dot too many", [](auto& b) { put32(b, 20, 12); }, "dot 12 is cut short"},
      {"one dot too few", [](auto& b) { put32(b, 20, 10); }, "bytes after the last dot"},
      {"the end before the last dot", [](auto& b) { put32(b, 24, 17004); },
       "lies past the end of the take"},
      {"a take too long", [](auto& b) { put32(b, 24, 0x80000000u); }, "a take of 2147483648"},
      {"a clock past the end", [](auto& b) { put32(b, 28, 284); }, "clock reads more"},
      {"an unknown kind", [](auto& b) { b[32] = 84; }, "dot 1 is of no known kind (84)"},
      {"a kind of 255", [](auto& b) { b[34] = 255; }, "dot 2 is of no known kind (255)"},
      {"dots out of order", [](auto& b) { b[32] = 5; }, "dot 2 is out of order"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> b = good;
    c.craft(b);
    const std::string why = refusal(resealed(b));
    EXPECT_EQ(why.rfind("sample.naytake: ", 0), 0u) << c.what << ": " << why;
    EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
  }
  EXPECT_EQ(refusal({}), "sample.naytake: not a take file");
  EXPECT_EQ(refusal(std::vector<std::uint8_t>(good.begin(), good.begin() + 12)),
            "sample.naytake: cut short: 12 bytes, not even a header");

  // Steps: five bytes at most, and never written longer than they need to be.
  Take one;
  one.endFrame = 100;
  one.dots = {{7, 5}};
  std::vector<std::uint8_t> b = encoded(one);
  ASSERT_EQ(b.size(), 34u);
  b[33] = 0x85;  // 5, spelled in two bytes
  b.push_back(0x00);
  put32(b, 12, 3);
  EXPECT_NE(refusal(resealed(b)).find("dot 1 is badly written"), std::string::npos);
  b = encoded(one);
  b[33] = 0x80;
  for (int i = 0; i < 5; ++i) b.push_back(0x80);
  put32(b, 12, 7);
  EXPECT_NE(refusal(resealed(b)).find("dot 1 is badly written"), std::string::npos);
}

class TakeFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test_dir::fresh("nay-takefile"); }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (const auto& f : fs::directory_iterator(dir_)) n.push_back(f.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
  }
  fs::path dir_;
};

TEST_F(TakeFileOnDisk, WrittenWholeAndReadBack) {
  const std::string path = (dir_ / "a.naytake").string();
  std::string error;
  ASSERT_TRUE(take::writeTakeFile(sampleTake(), path, &error)) << error;
  Take back;
  ASSERT_TRUE(take::readTakeFile(path, &back, &error)) << error;
  EXPECT_EQ(back, sampleTake());
  // Replaced by a new take: the new one whole, and nothing beside it.
  Take other;
  other.endFrame = 30;
  ASSERT_TRUE(take::writeTakeFile(other, path, &error)) << error;
  ASSERT_TRUE(take::readTakeFile(path, &back, &error)) << error;
  EXPECT_EQ(back, other);
  EXPECT_EQ(names(), std::vector<std::string>{"a.naytake"});
  // Through a symbolic link: the file it names is replaced, and the link stays a link.
  const std::string link = (dir_ / "link.naytake").string();
  fs::create_symlink("a.naytake", link);
  ASSERT_TRUE(take::writeTakeFile(sampleTake(), link, &error)) << error;
  EXPECT_TRUE(fs::is_symlink(link));
  ASSERT_TRUE(take::readTakeFile(path, &back, &error)) << error;
  EXPECT_EQ(back, sampleTake());
  fs::remove(link);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
}

TEST_F(TakeFileOnDisk, AFailedWriteLeavesTheOldFileAsItWas) {
  const std::string path = (dir_ / "a.naytake").string();
  std::string error;
  ASSERT_TRUE(take::writeTakeFile(sampleTake(), path, &error)) << error;
  // A take no file holds: refused before anything is written.
  Take wrong = sampleTake();
  wrong.dots[0].kind = 99;
  EXPECT_FALSE(take::writeTakeFile(wrong, path, &error));
  EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
  // A folder where nothing can be written (root may write anywhere: then this part is moot).
  if (::geteuid() != 0) {
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    Take other;
    EXPECT_FALSE(take::writeTakeFile(other, path, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    fs::permissions(dir_, fs::perms::owner_all);
  }
  // A folder in the file's place: the rename fails and the new bytes go.
  const std::string folder = (dir_ / "f.naytake").string();
  fs::create_directories(fs::path(folder) / "inside");
  EXPECT_FALSE(take::writeTakeFile(sampleTake(), folder, &error));
  Take back;
  ASSERT_TRUE(take::readTakeFile(path, &back, &error)) << error;
  EXPECT_EQ(back, sampleTake());
  EXPECT_EQ(names(), (std::vector<std::string>{"a.naytake", "f.naytake"}));
}

TEST_F(TakeFileOnDisk, UnreadableFilesAreNamedWithTheirFault) {
  Take t;
  std::string error;
  const std::string missing = (dir_ / "none.naytake").string();
  EXPECT_FALSE(take::readTakeFile(missing, &t, &error));
  EXPECT_EQ(error.rfind(missing + ": cannot be read", 0), 0u) << error;
  EXPECT_FALSE(take::readTakeFile(dir_.string(), &t, &error));
  EXPECT_EQ(error, dir_.string() + ": not a file");
  // A huge file is refused from its size alone (sparse: nothing is really written).
  const std::string huge = (dir_ / "huge.naytake").string();
  { std::ofstream(huge) << "x"; }
  fs::resize_file(huge, take::kTakeFileMaxBytes + 1);
  EXPECT_FALSE(take::readTakeFile(huge, &t, &error));
  EXPECT_EQ(error.rfind(huge + ": too large to be a take", 0), 0u) << error;
  const std::string text = (dir_ / "text.naytake").string();
  { std::ofstream(text) << "a take, honest\n"; }
  EXPECT_FALSE(take::readTakeFile(text, &t, &error));
  EXPECT_EQ(error, text + ": not a take file");
}

}  // namespace
