// Where the window keeps a take: the user's music folder as the XDG user dirs name it, and
// names that never replace a file already there.
#include "export/take_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "support/test_dir.h"

namespace {

namespace fs = std::filesystem;

// Whatever a test makes lies under dir_, so TearDown clears it all, and GoogleTest runs TearDown
// even after a failed ASSERT.
class TakeFiles : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test_dir::fresh("nay-takefiles"); }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(TakeFiles, MusicFolderFollowsTheUserDirs) {
  const std::string home = (dir_ / "home").string();
  fs::create_directories(dir_ / "home/.config");
  fs::create_directories(dir_ / "cfg");
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // any lookup reads it. $HOME is written literally: the lookup has to expand it, and to pass over
  // the comment and the desktop entry.
  std::ofstream(dir_ / "home/.config/user-dirs.dirs")
      << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
      << "XDG_MUSIC_DIR=\"$HOME/Musik\"\n";
  // An absolute path without $HOME, so an answer from this file cannot be mistaken for one from
  // home/.config.
  std::ofstream(dir_ / "cfg/user-dirs.dirs") << "XDG_MUSIC_DIR=\"/srv/tunes\"\n";
  // Each row's env is the whole environment its lookup sees. The folder "bare" is never made, so
  // ~/Music is expected as a plain answer even where nothing exists.
  const struct {
    const char* what;
    std::map<std::string, std::string> env;
    std::string folder;
  } cases[] = {
      {"the environment first", {{"HOME", home}, {"XDG_MUSIC_DIR", "/data/m"}}, "/data/m"},
      {"user-dirs.dirs under ~/.config", {{"HOME", home}}, home + "/Musik"},
      {"user-dirs.dirs under XDG_CONFIG_HOME",
       {{"HOME", home}, {"XDG_CONFIG_HOME", (dir_ / "cfg").string()}},
       "/srv/tunes"},
      {"no user dirs: ~/Music",
       {{"HOME", (dir_ / "bare").string()}},
       (dir_ / "bare").string() + "/Music"},
      {"a relative XDG_MUSIC_DIR is ignored",
       {{"HOME", home}, {"XDG_MUSIC_DIR", "Music"}},
       home + "/Musik"},
      {"no home at all", {}, ""},
  };
  for (const auto& c : cases) {
    // Variables come through this function, so the real environment of the test run plays no part;
    // an unset one is nullptr, as with getenv.
    const std::string got = take::musicFolder([&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(got, c.folder) << c.what;
  }
}

TEST_F(TakeFiles, NamesNeverReplaceAFileAlreadyThere) {
  const std::string folder = (dir_ / "Music/Nay").string();
  // One fixed time for all three calls, so they compete for the same stem and differ only in the
  // number added.
  const std::time_t now = 1766575800;
  std::string error;
  const auto first = take::reserveTakeFiles(folder, now, &error);
  ASSERT_TRUE(first.has_value()) << error;
  EXPECT_NE(first->wav.find("nay-take-"), std::string::npos);
  EXPECT_EQ(first->wav.substr(first->wav.size() - 4), ".wav");
  EXPECT_EQ(first->midi, first->wav.substr(0, first->wav.size() - 4) + ".mid");
  EXPECT_EQ(first->take, first->wav.substr(0, first->wav.size() - 4) + ".naytake");

  // Someone else's file with the next name's MIDI half: that name is skipped whole.
  std::ofstream(first->wav) << "kept";
  // The stem is cut from the first answer, not spelled out here, so the test does not depend on
  // how the time is written in the name.
  const std::string stem = first->wav.substr(0, first->wav.size() - 4);
  std::ofstream(stem + "-2.mid") << "kept too";
  const auto second = take::reserveTakeFiles(folder, now, &error);
  ASSERT_TRUE(second.has_value()) << error;
  EXPECT_EQ(second->wav, stem + "-3.wav");
  EXPECT_FALSE(fs::exists(stem + "-2.wav")) << "the half-taken name leaves nothing behind";
  // And one whose take file alone is taken.
  std::ofstream(stem + "-4.naytake") << "kept as well";
  // The plain name, -2 and -4 are blocked by files written here, but nothing here writes a -3
  // file: getting -5 means the second reservation itself keeps -3 taken.
  const auto third = take::reserveTakeFiles(folder, now, &error);
  ASSERT_TRUE(third.has_value()) << error;
  EXPECT_EQ(third->take, stem + "-5.naytake");
  EXPECT_FALSE(fs::exists(stem + "-4.wav"));
  EXPECT_FALSE(fs::exists(stem + "-4.mid"));
  // Read back to show that passing over a taken name did not empty or rewrite its file.
  std::ifstream a(first->wav), b(stem + "-2.mid");
  std::string sa, sb;
  std::getline(a, sa);
  std::getline(b, sb);
  EXPECT_EQ(sa, "kept");
  EXPECT_EQ(sb, "kept too");
}

// A regular file as the parent makes the folder impossible for root too, which a test by
// permissions would not.
TEST_F(TakeFiles, AFolderThatCannotBeMadeIsAMessage) {
  std::ofstream(dir_ / "plain") << "a file, not a folder";
  std::string error;
  EXPECT_FALSE(take::reserveTakeFiles((dir_ / "plain/Nay").string(), 0, &error).has_value());
  EXPECT_NE(error.find("plain"), std::string::npos) << error;
}

}  // namespace
