// The window's shelf: the data folder as the desktop names it; a kept take written whole,
// replaced by the next and removed when erased; an unreadable one set aside under a new name
// (never over another), said once, and the app starting without it.
#if defined(NAY_HAVE_SDL)
#include "platform/sdl/take_shelf.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "export/take_file.h"
#include "support/test_dir.h"

namespace {

namespace fs = std::filesystem;

// A failed encode marks the test as failed but does not stop it, so the caller still gets whatever
// bytes were written.
std::vector<std::uint8_t> fileOf(const take::Take& t) {
  std::vector<std::uint8_t> b;
  EXPECT_TRUE(take::encodeTake(t, &b, nullptr));
  return b;
}

// A file that cannot be opened reads as an empty vector, so comparing it with a real take's bytes
// fails rather than throws.
std::vector<std::uint8_t> bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class TakeShelf : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_dir::fresh("nay-shelf");
    take_.dots = {{0, 3}, {1, 50}, {76, 50}};
    take_.endFrame = 130;
    take_.clockSecs = 2;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Directory order is unspecified, so the names are sorted before they are compared. The iterator
  // throws when the folder does not exist, so call this only once something has created it.
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (const auto& f : fs::directory_iterator(folder())) n.push_back(f.path().filename());
    std::sort(n.begin(), n.end());
    return n;
  }
  // Two levels below the test's own folder: a shelf has to create the missing part itself, and a
  // plain file named data is enough to block it.
  fs::path folder() const { return dir_ / "data/nay"; }

  fs::path dir_;
  take::Take take_;
  std::vector<std::string> said_;
  sdl::FolderShelf::Say say_ = [this](const std::string& s) { said_.push_back(s); };
};

TEST_F(TakeShelf, TheDataFolderIsXdgDataHomeThenTheHomesShareFolder) {
  const struct {
    std::map<std::string, std::string> env;
    std::string folder;
  } cases[] = {
      {{{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/u"}}, "/data/nay"},
      {{{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/u"}}, "/home/u/.local/share/nay"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.local/share/nay"},
      {{{"HOME", "/home/u"}}, "/home/u/.local/share/nay"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    // Behaves like getenv: an unset name gives null, while a name set to nothing gives an empty
    // string, so the two cases stay distinct.
    EXPECT_EQ(sdl::FolderShelf::dataFolder([&](const char* name) -> const char* {
                const auto it = c.env.find(name);
                return it == c.env.end() ? nullptr : it->second.c_str();
              }),
              c.folder);
  }
}

TEST_F(TakeShelf, KeepsTheLastTakeWholeAndLetsItGoWhenErased) {
  {
    sdl::FolderShelf shelf(folder().string(), say_);
    EXPECT_EQ(shelf.restore(0), std::nullopt) << "nothing kept yet";
    shelf.keep(fileOf(take_));
    // Writing happens on another thread, so each keep or erase is flushed before the folder is
    // looked at.
    shelf.flush();
    EXPECT_EQ(names(), std::vector<std::string>{"take.naytake"});
    EXPECT_EQ(shelf.restore(0), take_);
    take::Take next = take_;
    // One dot fewer makes the second take differ from the first, so a restore that still returned
    // the old one would fail.
    next.dots.pop_back();
    shelf.keep(fileOf(next));
    shelf.flush();
    EXPECT_EQ(shelf.restore(0), next);
    shelf.erased(false);  // a take from a link or a file: the kept one stays
    shelf.flush();
    EXPECT_EQ(shelf.restore(0), next);
    shelf.erased(true);
    shelf.flush();
    EXPECT_TRUE(names().empty());
    // No flush here on purpose: the shelf's destructor at the end of this scope has to finish the
    // write.
    shelf.keep(fileOf(take_));
  }  // quitting right after a take ended still keeps it
  sdl::FolderShelf again(folder().string(), say_);
  EXPECT_EQ(again.restore(0), take_);
  // Hands over any message still waiting, so the empty list below also rules out a write failure
  // not yet reported.
  again.deliver();
  EXPECT_TRUE(said_.empty());
}

TEST_F(TakeShelf, AnUnreadableTakeIsSetAsideAndSaidOnce) {
  fs::create_directories(folder());
  std::vector<std::uint8_t> damaged = fileOf(take_);
  // Flips a single bit and leaves the length alone, so the damage shows up as a checksum mismatch.
  damaged.at(35) ^= 0x10;
  const auto plant = [&] {
    // The temporary stream closes at the end of the statement, so the whole file is on disk before
    // the next restore.
    std::ofstream(folder() / "take.naytake", std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()), static_cast<long>(damaged.size()));
  };
  plant();
  const std::time_t now = 1766575800;
  std::tm local{};
  // The name carries local time, so the expected stamp is worked out in the machine's own zone
  // rather than written as a constant.
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string aside = std::string("take-unreadable-") + stamp + ".naytake";

  sdl::FolderShelf shelf(folder().string(), say_);
  EXPECT_EQ(shelf.restore(now), std::nullopt);
  ASSERT_EQ(said_.size(), 1u);
  EXPECT_NE(said_[0].find("checksum does not match"), std::string::npos) << said_[0];
  EXPECT_NE(said_[0].find(aside), std::string::npos) << said_[0];
  EXPECT_EQ(names(), std::vector<std::string>{aside});
  EXPECT_EQ(bytesOf(folder() / aside), damaged) << "set aside as it was";
  EXPECT_EQ(shelf.restore(now), std::nullopt);
  EXPECT_EQ(said_.size(), 1u) << "said once: the next start finds nothing";

  // Another in the same second goes beside the first, never over it.
  plant();
  EXPECT_EQ(shelf.restore(now), std::nullopt);
  const std::string second = std::string("take-unreadable-") + stamp + "-2.naytake";
  // The numbered name comes first because '-' sorts before '.'.
  EXPECT_EQ(names(), (std::vector<std::string>{second, aside}));  // sorted by name
  // And a new take is kept as usual beside them.
  shelf.keep(fileOf(take_));
  shelf.flush();
  EXPECT_EQ(shelf.restore(now), take_);
}

TEST_F(TakeShelf, ATakeThatCannotBeKeptIsSaidOnTheGamesThread) {
  fs::create_directories(dir_);
  // With a file at data, the folder data/nay cannot be made and the write must fail.
  std::ofstream(dir_ / "data") << "a file where the folder would be";
  sdl::FolderShelf shelf(folder().string(), say_);
  shelf.keep(fileOf(take_));
  shelf.flush();
  EXPECT_TRUE(said_.empty()) << "nothing is said from the writing thread";
  shelf.deliver();
  ASSERT_EQ(said_.size(), 1u);
  EXPECT_EQ(said_[0].rfind("the take could not be kept: ", 0), 0u) << said_[0];
}

}  // namespace
#endif
