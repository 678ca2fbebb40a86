// Running the generator itself: a second run reproduces the built files byte for byte, finer
// picture sets included (a few of them, picked to cover noise, the synthesised nay, the sound
// font's choirs and drums, espeak-ng's speech (which carries state from line to line), Arabic
// text, the loudness step and the threads' scheduling), and bad command lines are refused with a
// message.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "asset_files.h"

namespace {

namespace fs = std::filesystem;

class AssetgenRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "assetgen_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Runs the generator with `args`; returns its exit status and keeps what it printed.
  int run(const std::string& args) {
    const std::string log = (dir_ / "log.txt").string();
    const std::string command =
        // The generator is not part of the app; font library caches are no leaks of ours.
        std::string("ASAN_OPTIONS=detect_leaks=0 '") + NAY_ASSETGEN + "' " + args + " >'" + log +
        "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    output_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
  std::string output_;
};

TEST_F(AssetgenRun, ASecondRunReproducesTheBuiltFiles) {
  // Far fewer than the full build, so each thread has run other work before each of these.
  const std::vector<std::string> sounds{"snd_ta9feq", "snd_ahat_3", "snd_yaslam_2", "snd_click_b",
                                        "snd_hala_3", "snd_1234",   "snd_l7n1",     "music_mm"};
  const std::vector<std::string> pictures{"S_background", "S_font0", "S_vornak", "S_nay_2",
                                          "S_button_txt_za4rodeh"};
  std::string only = "icon,snd_a1";  // a pad: the mixer plays it from its recipe
  for (const auto& n : sounds) only += "," + n;
  for (const auto& n : pictures) only += "," + n;
  const fs::path out = dir_ / "out";
  // What an older build left of the pads, whose files are no more.
  fs::create_directories(out / "sounds");
  std::ofstream(out / "sounds" / "snd_a1.wav") << "old";
  std::ofstream(out / "sounds" / "snd_d6.ogg") << "old";
  ASSERT_EQ(run("'" + out.string() + "' --jobs 2 --only " + only), 0) << output_;
  const auto same = [](const std::string& a, const std::string& b) {
    const auto x = asset_test::readBytes(a);
    return !x.empty() && x == asset_test::readBytes(b);
  };
  for (const auto& n : sounds) {
    EXPECT_TRUE(same((out / "sounds" / (n + ".wav")).string(), asset_test::soundPath(n))) << n;
    EXPECT_TRUE(same((out / "sounds" / (n + ".ogg")).string(),
                     asset_test::kAssetDir + "/sounds/" + n + ".ogg"))
        << n;
  }
  for (const auto& n : pictures) {
    for (const std::string set : {"pictures", "pictures@2x", "pictures@3x"}) {
      EXPECT_TRUE(same((out / set / (n + ".png")).string(),
                       asset_test::kAssetDir + "/" + set + "/" + n + ".png"))
          << set << "/" << n;
    }
  }
  for (const char* icon : {"icon.png", "icon-192.png", "icon-512.png", "icon-maskable-512.png"}) {
    EXPECT_TRUE(same((out / icon).string(), asset_test::kAssetDir + "/" + icon)) << icon;
  }
  // Only what was asked for was written, nothing for a pad, and the pads' old files are gone.
  EXPECT_FALSE(fs::exists(out / "sounds" / "snd_ahat_1.wav"));
  EXPECT_FALSE(fs::exists(out / "sounds" / "snd_a1.wav"));
  EXPECT_FALSE(fs::exists(out / "sounds" / "snd_a1.ogg"));
  EXPECT_FALSE(fs::exists(out / "sounds" / "snd_d6.ogg"));
}

TEST_F(AssetgenRun, RefusesBadCommandLines) {
  struct Case {
    std::string args;
    std::string message;
  };
  const std::string out = "'" + (dir_ / "out").string() + "'";
  const std::vector<Case> cases{
      {"", "no output folder"},
      {out + " --only", "unknown or incomplete option"},
      {out + " --only snd_nonexistent", "snd_nonexistent"},
      {out + " --jobs zero", "--jobs"},
      {out + " --colour", "--colour"},
      {out + " " + out, "more than one output folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_NE(run(c.args), 0);
    EXPECT_NE(output_.find(c.message), std::string::npos) << output_;
  }
  EXPECT_FALSE(fs::exists(dir_ / "out" / "sounds"));
}

TEST_F(AssetgenRun, ReportsAnOutputFolderItCannotCreate) {
  const fs::path blocker = dir_ / "file";
  std::ofstream(blocker) << "not a folder";
  // Built by appending: GCC 12 at -O3 takes `"'" + path` for an overlapping copy (-Wrestrict).
  std::string args = "'";
  args.append((blocker / "out").string()).append("' --only snd_click");
  EXPECT_NE(run(args), 0);
  EXPECT_NE(output_.find("cannot create"), std::string::npos) << output_;
}

}  // namespace
