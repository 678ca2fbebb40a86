// A damaged asset folder stops the app at start: exit 1 and a message naming the file, before
// a single frame runs (no trace is written). The runner is run as a process with --assets on a
// copy of the generated assets (links to every file) in which one file is damaged.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<char> slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const fs::path& p, const std::vector<char>& bytes) {
  std::ofstream(p, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Ways to damage a file in place (the link is replaced by a real file first).
void truncateToHalf(const fs::path& p) {
  std::vector<char> b = slurp(p);
  b.resize(b.size() / 2);
  spit(p, b);
}
void empty(const fs::path& p) {
  spit(p, {});
}
void remove(const fs::path& p) {
  fs::remove(p);
}
void folderInstead(const fs::path& p) {
  fs::remove(p);
  fs::create_directory(p);
}
// The sample rate field of a canonical WAV header (offset 24), and the byte rate after it.
void rate44100(const fs::path& p) {
  std::vector<char> b = slurp(p);
  const auto put = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put(24, 44100);
  put(28, 44100 * 2);
  spit(p, b);
}
// A whole, valid PNG of the wrong size: another picture's file.
void otherPicture(const fs::path& p) {
  spit(p, slurp(p.parent_path() / "S_play.png"));
}
// The signature only.
void signatureOnly(const fs::path& p) {
  std::vector<char> b = slurp(p);
  b.resize(8);
  spit(p, b);
}

struct Damage {
  const char* name;
  const char* file;  // under the asset folder
  void (*harm)(const fs::path&);
};

void PrintTo(const Damage& d, std::ostream* os) {
  *os << d.name;
}

class AssetFaults : public ::testing::TestWithParam<Damage> {
 protected:
  void SetUp() override {
    dir_ = test_dir::fresh("nay-assets");
    for (const char* sub : {"pictures", "sounds"}) {
      fs::create_directories(dir_ / "assets" / sub);
      for (const auto& f : fs::directory_iterator(fs::path(NAY_ASSET_DIR) / sub))
        fs::create_symlink(f.path(), dir_ / "assets" / sub / f.path().filename());
    }
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Replaces the link with a copy of the file, then damages the copy.
  void damage(const Damage& d) {
    const fs::path p = dir_ / "assets" / d.file;
    const std::vector<char> original = slurp(p);
    fs::remove(p);
    spit(p, original);
    d.harm(p);
  }

  struct Result {
    int status = -1;
    std::string err;
  };
  Result run() const {
    const fs::path err = dir_ / "stderr.txt";
    const std::string cmd = std::string(NAY_BINARY) + " --headless --frames 30 --assets " +
                            (dir_ / "assets").string() + " --trace " + (dir_ / "t.jsonl").string() +
                            " 2>" + err.string();
    const int raw = std::system(cmd.c_str());
    Result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::stringstream ss;
    ss << std::ifstream(err).rdbuf();
    r.err = ss.str();
    return r;
  }

  fs::path dir_;
};

TEST_F(AssetFaults, AnUndamagedCopyRuns) {
  const Result r = run();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir_ / "t.jsonl"));
}

TEST_P(AssetFaults, StopAtStartNamingTheFile) {
  const Damage& d = GetParam();
  damage(d);
  const Result r = run();
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find((dir_ / "assets" / d.file).string()), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "t.jsonl")) << "a frame ran";
}

INSTANTIATE_TEST_SUITE_P(
    Each, AssetFaults,
    ::testing::Values(Damage{"TruncatedPng", "pictures/S_pad.png", truncateToHalf},
                      Damage{"PngSignatureOnly", "pictures/S_record.png", signatureOnly},
                      Damage{"EmptyPng", "pictures/S_numbers_green.png", empty},
                      Damage{"MissingPng", "pictures/S_font0.png", remove},
                      Damage{"PngOfTheWrongSize", "pictures/S_stop_record.png", otherPicture},
                      Damage{"FolderForAPng", "pictures/S_background.png", folderInstead},
                      Damage{"WavAt44100", "sounds/snd_yaslam_2.wav", rate44100},
                      Damage{"TruncatedWav", "sounds/snd_ahat_7.wav", truncateToHalf},
                      Damage{"EmptyWav", "sounds/snd_click.wav", empty},
                      Damage{"MissingWav", "sounds/music_mm.wav", remove},
                      Damage{"FolderForAWav", "sounds/snd_1234.wav", folderInstead}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
