// The window app when the audio device fails: with no device at all it runs silent, says so
// once and plays on; with a device that drops out after every buffer (SDL's disk driver
// writing to /dev/full) it plays on in time, reopening the device as it goes. The app runs as a
// process with SDL's dummy video driver and its own probe taps (Play, the interstitial's close
// button, then pads).
#if defined(NAY_HAVE_SDL)
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/json.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTaps = 5;

struct AppRun {
  int status = -1;
  double seconds = 0;
  std::string err;
  int padNotes = 0;  // pad sounds started, from the trace
  std::string audioClock;
};

std::string slurp(const fs::path& p) {
  std::stringstream ss;
  ss << std::ifstream(p).rdbuf();
  return ss.str();
}

class WindowAudioFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system((std::string(NAY_BINARY) + " --has-window").c_str()) != 0)
      GTEST_SKIP() << "this nay has no window";
    dir_ = fs::temp_directory_path() / ("nay-window-audio-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the window app for `frames` frames with the given SDL audio settings.
  AppRun run(const std::string& audioEnv, int frames) const {
    const char* given = std::getenv("ASAN_OPTIONS");
    // SDL's own libraries keep blocks till exit; that is not ours to report.
    const std::string asan = std::string("ASAN_OPTIONS=") +
                             (given != nullptr ? std::string(given) + ":" : "") + "detect_leaks=0";
    const std::string cmd = "env SDL_VIDEODRIVER=dummy XDG_DATA_HOME=" + (dir_ / "data").string() +
                            " " + audioEnv + " " + asan + " " + NAY_BINARY + " --frames " +
                            std::to_string(frames) + " --probe-taps " + std::to_string(kTaps) +
                            " --trace " + (dir_ / "t.jsonl").string() + " --audio-clock " +
                            (dir_ / "clock.txt").string() + " 2>" + (dir_ / "err.txt").string();
    const auto start = std::chrono::steady_clock::now();
    const int raw = std::system(cmd.c_str());
    AppRun r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = slurp(dir_ / "err.txt");
    r.audioClock = slurp(dir_ / "clock.txt");
    for (const testing_json::Value& e : testing_json::parseLines(slurp(dir_ / "t.jsonl"))) {
      const std::string s = e.s("snd");
      if (e.s("ev") == "play" && s.size() == 6 && s[4] >= 'a' && s[4] <= 'd') ++r.padNotes;
    }
    return r;
  }

  fs::path dir_;
};

TEST_F(WindowAudioFaults, NoDeviceRunsSilentSaysSoOnceAndPlaysOn) {
  const AppRun r = run("SDL_AUDIODRIVER=no-such-driver", 600);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.rfind("nay: no audio device (", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(r.padNotes, kTaps);
  EXPECT_NE(r.audioClock.find(" silent"), std::string::npos) << r.audioClock.substr(0, 80);
}

TEST_F(WindowAudioFaults, ADeviceThatKeepsDroppingOutStillPlaysOnInTime) {
  const AppRun r = run("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/full", 600);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");  // a device that comes back is not news
  EXPECT_EQ(r.padNotes, kTaps);
  // The taps end the run; it must not have crawled on the way (60 frames a second).
  EXPECT_LT(r.seconds, 600 / 60.0 + 5);
  const std::size_t end = r.audioClock.rfind("end ");
  ASSERT_NE(end, std::string::npos) << "the app did not finish its audio clock";
  EXPECT_GT(std::stoull(r.audioClock.substr(end + 4)), 0u) << "the device never mixed";
}

}  // namespace
#endif
